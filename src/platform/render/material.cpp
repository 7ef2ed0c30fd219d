// Material property lookups with fallbacks.
#include "platform/render/material.h"

#include <utility>

namespace gw {

float Material::GetFloat(const std::string& property, float fallback) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasColor(const std::string& property) const {
    return property == kMainColor || colors_.contains(property);
}

Color Material::GetColor(const std::string& property, Color fallback) const {
    if (property == kMainColor) return color;
    const auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

void Material::SetColor(const std::string& property, Color value) {
    if (property == kMainColor) {
        color = value;
    } else {
        colors_[property] = value;
    }
}

std::string Material::GetTexture(const std::string& property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second.texture;
}

void Material::SetTexture(const std::string& property, std::string texture) {
    textures_[property].texture = std::move(texture);
}

glm::vec2 Material::GetTextureScale(const std::string& property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? glm::vec2(1.0f) : it->second.scale;
}

void Material::SetTextureScale(const std::string& property, glm::vec2 scale) { textures_[property].scale = scale; }

glm::vec2 Material::GetTextureOffset(const std::string& property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? glm::vec2(0.0f) : it->second.offset;
}

void Material::SetTextureOffset(const std::string& property, glm::vec2 offset) { textures_[property].offset = offset; }

}  // namespace gw
