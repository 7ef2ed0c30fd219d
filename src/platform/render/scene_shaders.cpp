// The scene shaders: lit instanced meshes, blob shadows, and line ribbons and particle sprites together.
#include "platform/render/scene_shaders.h"

namespace gw::shaders {

// Lighting runs per vertex: the art is flat-shaded low poly, where it looks
// the same as per pixel, and a software rasteriser pays per pixel heavily.
// Gamma is taken as 2: squares and square roots instead of pow.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aTint;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uRim;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start distance, 1 / length; a zero scale turns it off
#ifdef FLAT_SHADED
flat out vec4 vColor;  // the triangle's last corner's
#else
out vec4 vColor;
#endif
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
    vec4 base = aColor * aTint;
    bool unlit = aEmission.w > 1.5;
    vec3 color = base.rgb * base.rgb;
    vec3 toCamera = uCameraPosition - world;
    float distance = length(toCamera);
    // Lit and then chosen rather than branched on: a software rasteriser
    // shades vertices eight at a time, and a branch costs it more than the
    // lighting of the few unlit ones.
    // Cross products of the rows give the inverse transpose up to a
    // scale: right normals under non-uniform scale without an inverse.
    vec3 a = cross(aRow1.xyz, aRow2.xyz);
    vec3 n = vec3(dot(a, aNormal), dot(cross(aRow2.xyz, aRow0.xyz), aNormal), dot(cross(aRow0.xyz, aRow1.xyz), aNormal));
    n = normalize(dot(aRow0.xyz, a) < 0.0 ? -n : n);
    vec3 v = toCamera / max(distance, 1e-4);
    // Half-Lambert, squared: soft falloff that never goes flat black.
    float wrap = dot(n, uToLight) * 0.5 + 0.5;
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    // Only on sides: interpolated per vertex across a big flat floor it
    // would show the triangles.
    float rim = edge * edge * edge * uRim * (1.0 - max(n.y, 0.0));
    vec3 lit = color * (ambient + uLightColor * (wrap * wrap)) + rim * mix(color, uSkyColor, 0.5);
    color = unlit ? color : lit;
    color *= 1.0 - (unlit ? aEmission.w - 2.0 : aEmission.w);
    vec3 emission = clamp(aEmission.rgb, 0.0, 1.0);
    color += emission * emission;
    color = mix(color, uFogColor, clamp((distance - uFog.x) * uFog.y, 0.0, 1.0));
    vColor = vec4(sqrt(clamp(color, 0.0, 1.0)), base.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The colour arrives finished from kLitVertex, clamped and already through the square root that
// undoes its squaring, so nothing is computed per pixel. The FLAT_SHADED choice has to agree with
// the vertex source: GLSL ES 3.00 links a flat output only to a flat input, so FlatShaded goes on
// both sources or on neither.
const char* const kLitFragment = R"(#version 300 es
precision mediump float;
#ifdef FLAT_SHADED
flat in vec4 vColor;
#else
in vec4 vColor;
#endif
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Lays each blob flat at uPlaneHeight: the corner is scaled by the radius and moved to the centre.
// With centre (3, 5), radius 2 and corner (1, -1) the world position is (5, uPlaneHeight, 3). The
// corner is also passed on unscaled, so the fade in kBlobFragment is measured in radii and looks
// the same at any size.
const char* const kBlobVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;  // centre x, centre z, radius, strength
uniform mat4 uViewProjection;
uniform float uPlaneHeight;
out vec2 vCorner;
out float vStrength;
void main() {
    vCorner = aCorner;
    vStrength = aBlob.w;
    vec3 world = vec3(aBlob.x + aCorner.x * aBlob.z, uPlaneHeight, aBlob.y + aCorner.y * aBlob.z);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength out to 0.35 of the radius, then a smooth fade to nothing at the radius itself; at
// 0.675, halfway between, the alpha is half of vStrength. Past length 1 the alpha stays 0, so the
// corners of a square quad don't show. The colour is black, which reads the same premultiplied or
// not.
const char* const kBlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vStrength;
out vec4 fragColor;
void main() {
    float a = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
    fragColor = vec4(0.0, 0.0, 0.0, a * vStrength);
}
)";

// Line ribbons and camera-facing particle quads, built on the CPU in one
// vertex format so that a run of them is one draw.
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aMainUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aNoiseUv;
layout(location = 4) in vec3 aBlend;  // noise amount, particle texture, additive
uniform mat4 uViewProjection;
out vec2 vMainUv;
out vec2 vNoiseUv;
out vec4 vColor;
out vec3 vBlend;
void main() {
    vMainUv = aMainUv;
    vNoiseUv = aNoiseUv;
    vColor = aColor;
    vBlend = aBlend;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vBlend.x fades the noise in: at full amount a noise value of 0 gives k = 0.2, 0.5 gives 1.0 and
// 1 gives 1.8. Since k scales both the colour and the alpha that multiplies it, the light changes
// with its square until a clamp is reached. With k = 1, colour (1, 0.5, 0) at alpha 0.5 leaves as
// (0.5, 0.25, 0), with alpha 0.5 normally and 0 when additive. The blend function must therefore
// be one, one minus source alpha.
const char* const kSpriteFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uMain;
uniform sampler2D uNoise;
uniform sampler2D uParticle;
in vec2 vMainUv;
in vec2 vNoiseUv;
in vec4 vColor;
in vec3 vBlend;
out vec4 fragColor;
void main() {
    // Both read, then one kept: no texture lookup under a branch.
    vec4 c = vColor * mix(texture(uMain, vMainUv), texture(uParticle, vMainUv), vBlend.y);
    // Noise breaks a beam into brighter streaks and gaps.
    float k = mix(1.0, 0.2 + 1.6 * texture(uNoise, vNoiseUv).r, vBlend.x);
    c.a = clamp(c.a * k, 0.0, 1.0);
    // Premultiplied; additive light leaves the alpha at 0, so blending over adds it.
    fragColor = vec4(clamp(c.rgb * k, 0.0, 1.0) * c.a, c.a * (1.0 - vBlend.z));
}
)";

// Works on a copy, so the shared constant stays as it is and both variants can be compiled from
// one source.
std::string FlatShaded(const char* source) {
    std::string text = source;
    const std::size_t lineEnd = text.find('\n');
    // GLSL ES wants #version on the very first line, so the define goes right below it. After
    // "#version 300 es" the newline is at index 15 and the text is inserted at 16, ahead of the
    // first #ifdef that tests it.
    text.insert(lineEnd == std::string::npos ? text.size() : lineEnd + 1, "#define FLAT_SHADED\n");
    return text;
}

}  // namespace gw::shaders
