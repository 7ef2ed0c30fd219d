// Material property lookups with fallbacks.
#include "platform/render/material.h"

#include <utility>

namespace gw {

// Keeps shader properties by name and answers for the ones not set with a default. Setters go
// through Entry, which makes a missing entry, while getters only look, so reading a property does
// not add it to what a renderer uploads. The main colour's name is diverted to the color member in
// the colour methods and does not enter colors_.
template <class V>
V& Material::Entry(Properties<V>& properties, std::string_view property) {
    auto it = properties.find(property);
    // The lookup works on the view itself; a std::string key is built only for a new property, so
    // setting one again makes no key.
    if (it == properties.end()) it = properties.emplace(std::string(property), V{}).first;
    return it->second;
}

void Material::SetFloat(std::string_view property, float value) { Entry(floats_, property) = value; }

void Material::EnableKeyword(std::string_view keyword) {
    // emplace may build its string before finding the duplicate, so a keyword already on is caught
    // first.
    if (!keywords_.contains(keyword)) keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasColor(std::string_view property) const {
    // The main colour has a value from construction, so it counts as present even when nobody set
    // it.
    return property == kMainColor || colors_.contains(property);
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    if (property == kMainColor) return color;
    const auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kMainColor) {
        color = value;
    } else {
        Entry(colors_, property) = value;
    }
}

std::string Material::GetTexture(std::string_view property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second.texture;
}

void Material::SetTexture(std::string_view property, std::string texture) {
    Entry(textures_, property).texture = std::move(texture);
}

glm::vec2 Material::GetTextureScale(std::string_view property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? glm::vec2(1.0f) : it->second.scale;
}

// Scaling before naming a texture makes a slot with an empty name, for which HasTexture is already
// true.
void Material::SetTextureScale(std::string_view property, glm::vec2 scale) { Entry(textures_, property).scale = scale; }

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? glm::vec2(0.0f) : it->second.offset;
}

void Material::SetTextureOffset(std::string_view property, glm::vec2 offset) {
    Entry(textures_, property).offset = offset;
}

}  // namespace gw
