// Surface description a renderer turns into shader state: colours, numbers, textures, keywords.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/base/color.h"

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
class Material {
public:
    static constexpr const char* kMainColor = "_Color";

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";
    Color color = Color::White();

    bool HasFloat(const std::string& property) const { return floats_.contains(property); }
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }

    bool HasColor(const std::string& property) const;
    Color GetColor(const std::string& property, Color fallback = Color::White()) const;
    void SetColor(const std::string& property, Color value);

    bool HasTexture(const std::string& property) const { return textures_.contains(property); }
    std::string GetTexture(const std::string& property) const;
    void SetTexture(const std::string& property, std::string texture);
    glm::vec2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, glm::vec2 scale);
    glm::vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 offset);

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.contains(keyword); }

    // Sorted, for a renderer to upload in a stable order. colors() holds the
    // extra colour properties, not `color`.
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace gw
