// GLSL ES 3.00 sources of the scene renderer's programs.
#pragma once

#include <string>

namespace gw::shaders {

// Attribute locations shared by the lit program and every mesh's vertex array.
inline constexpr unsigned int kPosition = 0;
inline constexpr unsigned int kNormal = 1;
inline constexpr unsigned int kColor = 2;
inline constexpr unsigned int kModel = 3;  // three rows of the affine matrix: 3..5
inline constexpr unsigned int kTint = 6;
// rgb emission; w the slider (0..1), plus 2 when unlit
inline constexpr unsigned int kEmission = 7;
inline constexpr unsigned int kLastInstanced = kEmission;

// FLAT_SHADED defined: each triangle takes its last corner's colour.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

// The source with FLAT_SHADED defined after its #version line.
std::string FlatShaded(const char* source);

}  // namespace gw::shaders
