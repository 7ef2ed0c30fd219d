// Surface description a renderer turns into shader state: colours, numbers, textures, keywords.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/base/color.h"
#include "platform/base/kept_block_allocator.h"

namespace gw {

// A named texture slot ("_MainTex", "_Noise"): which texture, and how its uvs
// are scaled and shifted.
struct TextureSlot {
    std::string texture;  // by name; empty leaves the shader's default
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
};

// Plain data, copied freely: MeshRenderer::material() copies it per object.
// Properties not set read as the given fallback. The main colour is both
// `color` and the colour property "_Color", so tweens and code see one value.
// Property entries come from blocks gone materials gave back, so per-unit
// copies made and dropped through a fight stay off the heap.
class Material {
public:
    static constexpr const char* kMainColor = "_Color";
    template <class V>
    using Properties = std::map<std::string, V, std::less<>, KeptBlockAllocator<std::pair<const std::string, V>>>;
    using Keywords = std::set<std::string, std::less<>, KeptBlockAllocator<std::string>>;

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";
    Color color = Color::White();

    bool HasFloat(std::string_view property) const { return floats_.contains(property); }
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetFloat(std::string_view property, float value);

    bool HasColor(std::string_view property) const;
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    void SetColor(std::string_view property, Color value);

    bool HasTexture(std::string_view property) const { return textures_.contains(property); }
    std::string GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    glm::vec2 GetTextureScale(std::string_view property) const;
    void SetTextureScale(std::string_view property, glm::vec2 scale);
    glm::vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, glm::vec2 offset);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }

    // Sorted, for a renderer to upload in a stable order. colors() holds the
    // extra colour properties, not `color`.
    const Properties<float>& floats() const { return floats_; }
    const Properties<Color>& colors() const { return colors_; }
    const Properties<TextureSlot>& textures() const { return textures_; }
    const Keywords& keywords() const { return keywords_; }

private:
    // The entry for `property`, made when missing.
    template <class V>
    static V& Entry(Properties<V>& properties, std::string_view property);

    Properties<float> floats_;
    Properties<Color> colors_;
    Properties<TextureSlot> textures_;
    Keywords keywords_;
};

}  // namespace gw
