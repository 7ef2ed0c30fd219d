// Draws a scene's UI canvases with OpenGL ES 3.0 through one texture atlas.
#pragma once

#include <memory>
#include <string>

#include "platform/render/scene_renderer.h"

namespace gw {

class Scene;
class SpriteLibrary;

struct UiFontFiles {
    std::string normal = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// Sprites, glyphs and a white patch share one atlas, so a frame is one draw
// call per run of canvases of the same kind (screen or world).
class UiRenderer {
public:
    // Needs the current OpenGL ES 3 context, and must be destroyed while it
    // is still current. The sprites are copied into the
    // atlas; null draws every image as a plain rectangle and no icons. Null
    // and an error when a font is missing or the atlas cannot be built.
    static std::unique_ptr<UiRenderer> Create(const SpriteLibrary* sprites, std::string& error);
    static std::unique_ptr<UiRenderer> Create(const SpriteLibrary* sprites, const UiFontFiles& fonts,
                                              std::string& error);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Every root canvas in draw order, into the bound framebuffer's
    // (0, 0, width, height). Screen-space canvases (with or without a camera)
    // cover the screen over everything; world-space ones go through their
    // camera (worldCamera, else the last camera drawing the canvas's layer;
    // none: not drawn) and are hidden by nearer depth. Leaves blending and the depth test off, depth
    // writes on, and no program, buffer or vertex array bound.
    void Render(Scene& scene, int width, int height);
    // Render in two halves, as SceneRenderer's: Prepare reads the scene and
    // builds the frame's vertices; Draw only draws them, so the scene may
    // change meanwhile.
    void Prepare(Scene& scene, int width, int height);
    void Draw();

    // Of the last Prepare.
    RenderStats stats() const { return stats_; }

private:
    struct Impl;
    explicit UiRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace gw
