// Draws a scene's meshes, lines and particles through its cameras (OpenGL ES 3.0).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/base/color.h"

namespace gw {

class Scene;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

// The one light of the scene and the look around it. Colours are authored
// like material colours (display values); lighting itself runs in linear.
struct SceneLighting {
    glm::vec3 lightDirection{0.55f, -0.78f, 0.3f};  // the way the light travels
    Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float lightIntensity = 1.0f;
    Color ambientSky{0.62f, 0.68f, 0.80f, 1.0f};     // from above
    Color ambientGround{0.42f, 0.38f, 0.36f, 1.0f};  // from below
    float ambientIntensity = 0.55f;
    float rimStrength = 0.35f;  // soft edge light facing away from the camera
    // Linear fog towards the camera's background colour, by distance.
    bool fog = true;
    float fogStart = 30.0f;
    float fogEnd = 80.0f;
    // Soft dark discs on the ground plane under objects that cast shadows.
    bool blobShadows = true;
    float shadowPlaneHeight = 0.0f;
    float shadowStrength = 0.4f;
};

// Materials the renderer reads:
//   color                  main colour; alpha below 1 draws blended, back to front
//   "_EMISSION" keyword    adds "_EmissionColor" (each channel clamped to 0..1)
//   "_Slider"              darkens the lit colour: 0 none, 1 black
//   shader "Unlit..."      skips the lighting
//   "_ADDITIVE" keyword or a shader name with "Additive": lines and particles add light
//   "_MainTex", "_Noise"   line textures with their scale and offset; built-in
//                          names are "white", "beam" (soft across the width) and
//                          "noise" (tiling); an unknown name reads as the slot's
//                          default (white for _MainTex, noise for _Noise)
// Objects that differ only in colour, emission and slider share one instanced
// draw, even with their own material copies, and so do identical meshes.
// Lines and particles are one kind of draw: any mix of them shares one as
// long as they read the same textures (colour, texture scale and offset,
// noise and additive blending may differ); a transparent draw joins an
// earlier one of its look when nothing drawn in between can reach the same
// pixels.
class SceneRenderer {
public:
    // Needs the current OpenGL ES 3.0 context (the Window's); the renderer must
    // be destroyed while that context is still current. nullptr and the reason
    // (no context, a shader's compile log, ...) on failure. Headless runs never
    // call this, and nothing else here touches GL.
    static std::unique_ptr<SceneRenderer> Create(std::string& error);
    virtual ~SceneRenderer() = default;

    // Draws through every active, enabled camera with a non-empty cullingMask,
    // in increasing Camera::depth, into the current framebuffer of width x
    // height pixels; each camera draws the objects on the layers of its mask.
    // The first camera clears to its background colour, later ones clear depth
    // only. Call after Window::BeginFrame. On a CPU rasteriser it flushes
    // every couple of thousand triangles and at the end, so that pixels are
    // filled while the caller goes on.
    void Render(Scene& scene, int width, int height) {
        Prepare(scene, width, height);
        Draw();
    }
    // Render in two halves, for a caller with other work to run beside the
    // drawing: Prepare reads the scene and keeps what the frame draws (and
    // uploads meshes that changed); Draw issues the frame's draws from that
    // alone, so the scene may change, its next steps may run, while it does.
    // Draw after Window::BeginFrame; it draws nothing without a Prepare since
    // the last Draw.
    virtual void Prepare(Scene& scene, int width, int height) = 0;
    virtual void Draw() = 0;
    virtual RenderStats stats() const = 0;  // of the last Prepare and Draw

    virtual SceneLighting& lighting() = 0;
    // Vertex and index buffer sets held now; meshes with identical contents
    // share one. Freed during the Render after their last Mesh dies.
    virtual std::size_t cachedMeshCount() const = 0;
};

}  // namespace gw
