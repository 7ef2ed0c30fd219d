// The UI pass: atlas building, vertex batching and the one shader.
#include "platform/ui/ui_renderer.h"

#include "platform/render/gl_api.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "platform/app/services.h"
#include "platform/base/log.h"
#include "platform/base/screen.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/button_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_group_registry.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_geometry.h"

namespace gw {
namespace {

// Draws the scene's canvases with one shader and one texture. Creation loads the fonts, links the
// program and packs sprites, glyph distance fields and a white patch into the atlas. Each frame,
// Prepare gathers button tints and canvas group owners, then walks every root canvas in draw order
// and appends clip-space triangles to one vertex list, split into batches only where depth testing
// changes. Draw uploads that list, issues the batches and empties it, so each Draw needs its own
// Prepare. Creation, drawing and destruction all need the GL context current.
constexpr int kPadding = 4;    // edge pixels repeated around each entry so filtering never bleeds
// One texel of level 2 covers 4 by 4 base pixels, which is as wide as kPadding; a deeper level
// would need more padding.
constexpr int kMipLevels = 2;  // small icons stay smooth; deeper levels would mix neighbours
// An upper bound: BuildAtlas goes narrower when the driver's texture limit is smaller.
constexpr int kAtlasWidth = 2048;
// Still two texels wide at mip level 2, so sampling its middle stays white.
constexpr int kWhiteSize = 8;

// Positions arrive in clip space, so no matrix uniform is needed and canvases can share a draw
// call. Colours are premultiplied here to match the atlas and the blend function. The attribute
// locations must agree with the pointers set in BuildProgram.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
out highp vec2 vUv;
out mediump vec4 vColor;
out mediump vec4 vOutline;
flat out mediump vec2 vParams;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    vOutline = vec4(aOutline.rgb * aOutline.a, aOutline.a);
    vParams = aParams.xy;
    gl_Position = aPosition;
}
)";

// Images multiply the premultiplied atlas by their colour; text reads the
// distance field in alpha, with an optional outline behind the glyph.
const char* const kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uAtlas;
in highp vec2 vUv;
in mediump vec4 vColor;
in mediump vec4 vOutline;
flat in mediump vec2 vParams;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    float d = texel.a;
    float aa = max(fwidth(d) * 0.7, 0.004);
    if (vParams.x < 0.5) {
        fragColor = texel * vColor;
        return;
    }
    const float edge = 128.0 / 255.0;
    vec4 color = vColor * smoothstep(edge - aa, edge + aa, d);
    if (vParams.y > 0.0) {
        float outer = smoothstep(edge - vParams.y - aa, edge - vParams.y + aa, d);
        color += vOutline * outer * (1.0 - color.a);
    }
    fragColor = color;
}
)";

// The attribute pointers in BuildProgram describe this layout by offset, so a field added or
// retyped here needs a matching change there and in the vertex shader.
struct Vertex {
    glm::vec4 position;  // clip space, so screen and world canvases share batches
    glm::vec2 uv;
    std::array<std::uint8_t, 4> color;    // straight alpha
    std::array<std::uint8_t, 4> outline;  // straight alpha
    // The bytes reach the shader as 0 to 1. The first one is tested against 0.5 to tell text from
    // images; the second is subtracted from the distance at the glyph's edge.
    std::array<std::uint8_t, 4> params;   // 255 for text; outline reach in distance units
};

// Where an entry landed, in texture coordinates: min is its top-left texel corner.
struct Region {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    // Sprite uv (v up) to the atlas, whose rows run top first.
    glm::vec2 Map(glm::vec2 uv) const { return {min.x + uv.x * (max.x - min.x), max.y - uv.y * (max.y - min.y)}; }
};

// What drawing still needs of a sprite once its pixels are in the atlas.
struct SpriteEntry {
    Region region;
    int width = 0;
    int height = 0;
    SpriteBorder border;
    float pixelsPerUnit = 1.0f;
};

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::array<std::uint8_t, 4> ToBytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Works on straight alpha, so colour and alpha multiply independently; premultiplying is left to
// the shader.
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Baking a font takes a tenth of a second, and fonts never change, so every
// renderer in the process (a reopened window, each test) shares them.
std::shared_ptr<const Font> LoadFont(const std::string& path, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Font>> loaded;
    // Held during the load as well, so two threads asking for the same font do not both bake it.
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = loaded.find(path); it != loaded.end()) return it->second;
    std::shared_ptr<const Font> font = Font::Load(path, error);
    // A failure is not remembered, so a later call tries the file again.
    if (font) loaded.emplace(path, font);
    return font;
}

// What a component class is to the UI pass, a bit each.
enum ComponentKind : std::uint8_t {
    // Bits rather than plain values, because a class can be several of these: an Image is also a
    // Graphic.
    kCanvasKind = 1,
    kRectKind = 2,
    kGroupKind = 4,
    kGraphicKind = 8,
    kImageKind = 16,
    kTextKind = 32,
};

// One entry to pack: its pixels are read through `texel`, already premultiplied.
struct PackItem {
    int width = 0;
    int height = 0;
    std::function<std::array<std::uint8_t, 4>(int x, int y)> texel;
    // Written after packing, so it must point to storage that does not move while the atlas is
    // built.
    Region* region = nullptr;
};

}  // namespace

// Holds three lifetimes of data: the atlas, its lookup tables and the GL objects are made once by
// Create; the vertex, batch, tint and camera lists are refilled for each frame; the class kinds
// and the sprite warnings build up for as long as the renderer lives.
struct UiRenderer::Impl {
    std::array<std::shared_ptr<const Font>, 2> fonts;  // FontStyle::Normal, FontStyle::Bold
    // Indexed by style and then by the font's glyph index, the same index a glyph's TextQuad
    // carries. Glyphs without pixels keep an empty region and get no quad.
    std::array<std::vector<Region>, 2> glyphRegions;
    std::unordered_map<std::string, SpriteEntry> sprites;
    // Sprite names by icon number, the N of a text's sprite tag.
    std::vector<std::string> textIcons;
    Region white;

    GLuint program = 0;
    GLuint texture = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    // Size of the buffer's store, which can be larger than the last upload.
    GLsizeiptr bufferBytes = 0;

    // A run of consecutive vertices drawn with one call.
    struct Batch {
        GLint first = 0;
        GLsizei count = 0;
        bool depthTest = false;
    };
    // The canvas being drawn; its matrix to clip space and the canvas groups
    // above it are worked out when its first graphic shows.
    struct CanvasPass {
        const Canvas* canvas = nullptr;
        const Camera* camera = nullptr;  // world space only
        bool isToClipKnown = false;
        glm::mat4 toClip{1.0f};
        bool isAboveKnown = false;
    };
    // An enabled canvas group on the path being walked, and how deep it sits.
    struct Group {
        float alpha = 1.0f;
        std::size_t depth = 0;
    };

    // All kept between frames, so a frame takes no fresh memory.
    std::vector<Vertex> vertices;
    std::vector<Canvas*> canvases;
    std::vector<Batch> batches;
    int frameWidth = 0;  // of the frame prepared
    int frameHeight = 0;
    std::vector<UiPolygon> polygons;                      // of the image being drawn
    TextLayout textLayout;                                // of the text being drawn
    std::vector<std::pair<const Graphic*, Color>> tints;  // sorted by graphic
    std::vector<Group> groups;
    std::vector<float> groupsAbove;              // above the canvas, nearest first
    std::vector<const GameObject*> groupOwners;  // objects with a live canvas group, sorted
    // Cameras only move between frames: each layer's last drawing camera and
    // each camera's view-projection, worked out once a frame.
    std::array<const Camera*, Layers::kCount> layerCameras{};
    std::array<bool, Layers::kCount> isLayerCameraKnown{};
    std::vector<std::pair<const Camera*, glm::mat4>> viewProjections;
    // What each component class is, asked once per class rather than cast
    // for every component every frame.
    std::unordered_map<const std::type_info*, std::uint8_t> kinds;
    std::set<std::string> warnedSprites;

    // The zero checks let a partly built Impl be destroyed when Create fails midway.
    ~Impl() {
        if (vbo != 0) glDeleteBuffers(1, &vbo);
        if (vao != 0) glDeleteVertexArrays(1, &vao);
        if (texture != 0) glDeleteTextures(1, &texture);
        if (program != 0) glDeleteProgram(program);
    }

    bool BuildProgram(std::string& error);
    bool BuildAtlas(const SpriteLibrary* library, std::string& error);
    std::uint8_t KindOf(const Component& component);
    void CollectTints(const Scene& scene);
    void CollectGroupOwners(const Scene& scene);
    const Color* FindTint(const Graphic& graphic) const;
    const Camera* EventCamera(const Canvas& canvas);
    const glm::mat4& ViewProjection(const Camera& camera);
    const glm::mat4& CanvasToClip(CanvasPass& pass);
    float GroupAlpha(CanvasPass& pass);
    const SpriteEntry* FindSprite(const std::string& name, Services& services);
    void AddPolygon(const UiPolygon& polygon, const glm::mat4& toClip, const Region& region, const Vertex& style);
    void AddImage(const Image& image, const Rect& rect, const glm::mat4& toClip, Color color);
    void AddText(const Text& text, const Rect& rect, const glm::mat4& toClip, Color color);
    void AddCanvas(Canvas& canvas, Scene& scene);
    void AddObject(const GameObject& object, const UIPlacement& placement, std::size_t depth, CanvasPass& pass);
    void AddGraphic(const Graphic& graphic, std::uint8_t kind, const UIPlacement& placement, CanvasPass& pass);
};

bool UiRenderer::Impl::BuildProgram(std::string& error) {
    program = LinkGlProgram(kVertexShader, kFragmentShader, "UI", error);
    if (program == 0) return false;
    glUseProgram(program);
    // Texture unit 0, the one Draw binds the atlas to. A uniform keeps its value with the program,
    // so setting it once is enough.
    glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    // Must be bound before the attribute pointers are set, since each pointer records the buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes from 0..255 to 0..1 on their way to the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, params)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// Lists every image to pack, finds the smallest height that holds them all, copies the pixels with
// their padding and uploads the result. The items point at the library's sprites and the fonts'
// glyphs, so both must stay put until it returns. False, with `error` set, when the images do not
// fit.
bool UiRenderer::Impl::BuildAtlas(const SpriteLibrary* library, std::string& error) {
    std::vector<PackItem> items;
    items.push_back({kWhiteSize, kWhiteSize,
                     [](int, int) {
                         return std::array<std::uint8_t, 4>{255, 255, 255, 255};
                     },
                     &white});
    if (library != nullptr) {
        textIcons = library->textIcons;
        for (const Sprite& sprite : library->sprites()) {
            // References into an unordered_map survive later insertions, so the item can safely
            // keep the address of this entry's region.
            SpriteEntry& entry = sprites[sprite.name];
            entry = {Region{}, sprite.width, sprite.height, sprite.border, sprite.pixelsPerUnit};
            const Sprite* s = &sprite;
            items.push_back(
                {sprite.width, sprite.height,
                 [s](int x, int y) {
                     const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(s->width) +
                                            static_cast<std::size_t>(x)) *
                                           4;
                     const unsigned a = s->rgba[i + 3];
                     const auto premultiply = [a](unsigned c) {
                         // Adding 127 rounds to nearest: 200 at alpha 128 becomes 25727 / 255 =
                         // 100. Premultiplied texels also keep the colour of transparent pixels
                         // out of filtered edges.
                         return static_cast<std::uint8_t>((c * a + 127) / 255);
                     };
                     return std::array<std::uint8_t, 4>{premultiply(s->rgba[i]), premultiply(s->rgba[i + 1]),
                                                        premultiply(s->rgba[i + 2]), static_cast<std::uint8_t>(a)};
                 },
                 &entry.region});
        }
    }
    for (std::size_t style = 0; style < fonts.size(); ++style) {
        const std::vector<FontGlyph>& glyphs = fonts[style]->glyphs();
        // Sized in full before any address is taken below; growing it later would leave the items
        // with dangling regions.
        glyphRegions[style].assign(glyphs.size(), Region{});
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const FontGlyph* g = &glyphs[i];
            if (g->width == 0) continue;
            items.push_back({g->width, g->height,
                             [g](int x, int y) {
                                 const std::uint8_t d =
                                     g->distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(g->width) +
                                                 static_cast<std::size_t>(x)];
                                 // The distance goes in alpha, the one channel the shader reads
                                 // for text.
                                 return std::array<std::uint8_t, 4>{255, 255, 255, d};
                             },
                             &glyphRegions[style][i]});
        }
    }

    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int width = std::min(kAtlasWidth, static_cast<int>(maxSize));
    std::vector<stbrp_rect> rects(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Padding is reserved on both sides: a 32 pixel image takes 40.
        rects[i].w = items[i].width + 2 * kPadding;
        rects[i].h = items[i].height + 2 * kPadding;
    }
    int height = 0;
    // Tries 512, 1024, 2048 and so on up to the texture limit, packing everything afresh each
    // time, and keeps the first height that works.
    for (int tryHeight = 512; tryHeight <= maxSize; tryHeight *= 2) {
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, tryHeight, nodes.data(), width);
        // A result of 1 means every rect was placed; a partial packing is not used.
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1) {
            height = tryHeight;
            break;
        }
    }
    if (height == 0) {
        error = "the UI sprites and glyphs do not fit in one " + std::to_string(width) + "x" + std::to_string(maxSize) +
                " texture";
        return false;
    }

    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> pixels(w * static_cast<std::size_t>(height) * 4, 0);
    for (const stbrp_rect& rect : rects) {
        // The id leads back to the item, whatever order the rects are in.
        const PackItem& item = items[static_cast<std::size_t>(rect.id)];
        for (int y = -kPadding; y < item.height + kPadding; ++y) {
            for (int x = -kPadding; x < item.width + kPadding; ++x) {
                const std::array<std::uint8_t, 4> texel =
                    item.texel(std::clamp(x, 0, item.width - 1), std::clamp(y, 0, item.height - 1));
                const std::size_t at = (static_cast<std::size_t>(rect.y + kPadding + y) * w +
                                        static_cast<std::size_t>(rect.x + kPadding + x)) *
                                       4;
                std::copy(texel.begin(), texel.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        const glm::vec2 corner(static_cast<float>(rect.x + kPadding), static_cast<float>(rect.y + kPadding));
        // The region leaves the padding out, so a sprite coordinate of 0 or 1 falls exactly on the
        // image's edge.
        item.region->min = corner / size;
        item.region->max = (corner + glm::vec2(static_cast<float>(item.width), static_cast<float>(item.height))) / size;
    }
    // Plain rectangles sample the white patch's middle, away from any edge.
    const glm::vec2 middle = (white.min + white.max) * 0.5f;
    // With both corners equal, Map returns this one point for any uv, so an image without a sprite
    // gets a flat colour.
    white = {middle, middle};

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Set before the mipmaps are generated so that no deeper levels are made, and the texture
    // counts as complete without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kMipLevels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

std::uint8_t UiRenderer::Impl::KindOf(const Component& component) {
    // typeid on a reference to a polymorphic object gives its actual class, so derived components
    // get their own entry.
    const std::type_info* type = &typeid(component);
    if (const auto it = kinds.find(type); it != kinds.end()) return it->second;
    std::uint8_t kind = 0;
    if (dynamic_cast<const Canvas*>(&component)) kind |= kCanvasKind;
    if (dynamic_cast<const RectTransform*>(&component)) kind |= kRectKind;
    if (dynamic_cast<const CanvasGroup*>(&component)) kind |= kGroupKind;
    if (dynamic_cast<const Graphic*>(&component)) kind |= kGraphicKind;
    if (dynamic_cast<const Image*>(&component)) kind |= kImageKind;
    if (dynamic_cast<const Text*>(&component)) kind |= kTextKind;
    return kinds.emplace(type, kind).first->second;
}

// Maps each graphic to the tint of the buttons that target it. Rebuilt every frame, as buttons
// change state and can be destroyed.
void UiRenderer::Impl::CollectTints(const Scene& scene) {
    tints.clear();
    const ButtonRegistry* registry = scene.FindSystem<ButtonRegistry>();
    if (registry == nullptr) return;
    for (const Button* button : registry->buttons()) {
        const GameObject& object = button->gameObject();
        // A switched-off button shows its graphic untinted.
        if (object.IsDestroying() || button->IsDestroying() || !button->isActiveAndEnabled()) continue;
        const Graphic* target = button->targetGraphic.Get();
        // A button without an explicit target tints the graphic on its own object.
        if (target == nullptr) target = object.GetComponent<Graphic>();
        if (target == nullptr) continue;
        // A plain search, because the list is not sorted until every button has been seen.
        const auto it = std::find_if(tints.begin(), tints.end(), [target](const auto& t) { return t.first == target; });
        if (it == tints.end()) {
            tints.emplace_back(target, button->CurrentTint());
        } else {
            // Several buttons on one graphic combine: tints of 0.8 and 0.5 give 0.4.
            it->second = Multiply(it->second, button->CurrentTint());
        }
    }
    // FindTint searches by halves and needs this order. std::less gives a total order even for
    // unrelated pointers, which a bare < does not promise.
    std::sort(tints.begin(), tints.end(),
              [](const auto& a, const auto& b) { return std::less<const Graphic*>()(a.first, b.first); });
}

void UiRenderer::Impl::CollectGroupOwners(const Scene& scene) {
    groupOwners.clear();
    const CanvasGroupRegistry* registry = scene.FindSystem<CanvasGroupRegistry>();
    if (registry == nullptr) return;
    for (const CanvasGroup* group : registry->groups()) {
        // Disabled groups are listed too; GroupAlpha checks whether each one is enabled when it
        // looks through the object. An object listed twice does no harm to the search.
        if (!group->IsDestroying()) groupOwners.push_back(&group->gameObject());
    }
    std::sort(groupOwners.begin(), groupOwners.end());
}

// Null means that no button tints the graphic. The comparison must stay the same as in
// CollectTints' sort, and the pointer holds until the tints are next collected.
const Color* UiRenderer::Impl::FindTint(const Graphic& graphic) const {
    const auto it = std::lower_bound(tints.begin(), tints.end(), &graphic, [](const auto& t, const Graphic* g) {
        return std::less<const Graphic*>()(t.first, g);
    });
    return it != tints.end() && it->first == &graphic ? &it->second : nullptr;
}

// A camera assigned to the canvas wins; otherwise the last one drawing the canvas's layer is used.
// A null answer is cached as well, so a layer without a camera is looked up once a frame.
const Camera* UiRenderer::Impl::EventCamera(const Canvas& canvas) {
    if (const Camera* camera = canvas.worldCamera.Get()) return camera;
    const int layer = canvas.gameObject().layer();
    // The layer indexes the per-layer arrays directly, so it has to lie in 0 to kCount - 1.
    const auto at = static_cast<std::size_t>(layer);
    if (!isLayerCameraKnown[at]) {
        layerCameras[at] = Camera::LastDrawing(canvas.scene(), layer);
        isLayerCameraKnown[at] = true;
    }
    return layerCameras[at];
}

// The result refers into a vector and may move when another camera is added, so use or copy it
// before the next call.
const glm::mat4& UiRenderer::Impl::ViewProjection(const Camera& camera) {
    for (const auto& [known, matrix] : viewProjections) {
        if (known == &camera) return matrix;
    }
    return viewProjections.emplace_back(&camera, camera.projectionMatrix() * camera.viewMatrix()).second;
}

const glm::mat4& UiRenderer::Impl::CanvasToClip(CanvasPass& pass) {
    if (pass.isToClipKnown) return pass.toClip;
    const Canvas& canvas = *pass.canvas;
    // A world canvas goes through its own transform and the camera; any other canvas maps straight
    // onto the screen.
    if (pass.camera != nullptr) {
        pass.toClip = ViewProjection(*pass.camera) * canvas.transform().localToWorldMatrix();
    } else {
        // Canvas units to pixels as the layout sees them, then to clip space.
        const Screen& screen = canvas.services().screen();
        const glm::vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
        const float scale = canvas.scaleFactor();
        // Read from the bottom up: move the lower-left corner to the origin, scale to a range of
        // 2, then shift by -1. On a 1920 pixel screen at scale 2, the right edge of a 960 unit
        // canvas gives 960 * 4 / 1920 - 1 = 1.
        pass.toClip = glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, -1.0f, 0.0f)) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(2.0f * scale / pixels, 1.0f)) *
                      glm::translate(glm::mat4(1.0f), glm::vec3(-canvas.rect().min, 0.0f));
    }
    pass.isToClipKnown = true;
    return pass.toClip;
}

// The product CanvasGroup::EffectiveAlpha makes, in its order: from the
// object up, each object's groups in component order.
float UiRenderer::Impl::GroupAlpha(CanvasPass& pass) {
    if (!pass.isAboveKnown) {
        // Starts at the canvas's parent, since groups on the canvas object itself are pushed on
        // the stack by AddObject at depth 0.
        groupsAbove.clear();
        // Only objects with a group need their components looked through: a
        // health bar sits on an enemy with many.
        for (const Transform* t = pass.canvas->transform().parent(); t != nullptr; t = t->parent()) {
            if (!std::binary_search(groupOwners.begin(), groupOwners.end(), &t->gameObject())) continue;
            for (const auto& owned : t->gameObject().components()) {
                if (owned->IsDestroying() || !owned->enabled() || (KindOf(*owned) & kGroupKind) == 0) continue;
                groupsAbove.push_back(static_cast<const CanvasGroup*>(owned.get())->alpha());
            }
        }
        pass.isAboveKnown = true;
    }
    float alpha = 1.0f;
    for (std::size_t end = groups.size(); end > 0;) {
        // Finds the groups that share the deepest remaining depth, which belong to one object.
        // Depths 0, 2, 2 multiply as entries 1, 2, then 0; float products can differ in the last
        // bit when the order changes.
        std::size_t begin = end - 1;
        while (begin > 0 && groups[begin - 1].depth == groups[end - 1].depth) --begin;
        for (std::size_t i = begin; i < end; ++i) alpha *= groups[i].alpha;
        end = begin;
    }
    for (const float above : groupsAbove) alpha *= above;
    return alpha;
}

// The entries are filled in by BuildAtlas and not added to afterwards, so the pointer can be kept.
// Null tells the caller to use the white patch.
const SpriteEntry* UiRenderer::Impl::FindSprite(const std::string& name, Services& services) {
    if (const auto it = sprites.find(name); it != sprites.end()) return &it->second;
    // Shown as a plain rectangle; said once, not every frame.
    if (warnedSprites.insert(name).second) {
        services.log().Warning("UI sprite '" + name + "' is not in the sprite library");
    }
    return nullptr;
}

void UiRenderer::Impl::AddPolygon(const UiPolygon& polygon, const glm::mat4& toClip, const Region& region,
                                  const Vertex& style) {
    // Starts from a copy of the style, so a polygon's corners differ only in position and uv.
    const auto vertex = [&](const UiPoint& p) {
        Vertex v = style;
        // The polygon lies in its local z = 0 plane; any tilt comes from the matrix.
        v.position = toClip * glm::vec4(p.position, 0.0f, 1.0f);
        v.uv = region.Map(p.uv);
        return v;
    };
    const Vertex first = vertex(polygon[0]);
    // A fan from the first corner, which is correct only for convex polygons. Four corners give
    // the triangles 0 1 2 and 0 2 3, so six vertices.
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        vertices.push_back(first);
        vertices.push_back(vertex(polygon[i]));
        vertices.push_back(vertex(polygon[i + 1]));
    }
}

void UiRenderer::Impl::AddImage(const Image& image, const Rect& rect, const glm::mat4& toClip, Color color) {
    // An image with no sprite name is a plain rectangle on purpose, so it skips the lookup and its
    // warning.
    const SpriteEntry* sprite = image.sprite.empty() ? nullptr : FindSprite(image.sprite, image.services());
    ImageSlices slices;
    if (sprite != nullptr && sprite->border != SpriteBorder{}) {
        const SpriteBorder& b = sprite->border;
        // Border pixels become local units: 20 pixels at 2 pixels per unit make 10 units.
        slices.border = glm::vec4(static_cast<float>(b.left), static_cast<float>(b.bottom), static_cast<float>(b.right),
                                  static_cast<float>(b.top)) /
                        sprite->pixelsPerUnit;
        const float w = static_cast<float>(sprite->width);
        const float h = static_cast<float>(sprite->height);
        // The same border as a share of the sprite: 20 of 100 pixels is 0.2. The order left,
        // bottom, right, top has to match ImageSlices.
        slices.uvBorder = glm::vec4(static_cast<float>(b.left) / w, static_cast<float>(b.bottom) / h,
                                    static_cast<float>(b.right) / w, static_cast<float>(b.top) / h);
    }
    const ImageFill fill{image.fillMethod, image.fillOrigin, image.fillClockwise, image.clampedFillAmount()};
    // Zeroed params mark the vertices as image, not text.
    Vertex style{};
    style.color = ToBytes(color);
    BuildImagePolygons(rect, slices, fill, polygons);
    const Region& region = sprite != nullptr ? sprite->region : white;
    for (const UiPolygon& polygon : polygons) AddPolygon(polygon, toClip, region, style);
}

void UiRenderer::Impl::AddText(const Text& text, const Rect& rect, const glm::mat4& toClip, Color color) {
    // Negated so that a NaN size is rejected along with zero and negative ones.
    if (!(text.fontSize > 0.0f)) return;
    // Matches the order in which Create loads the fonts: normal, then bold.
    const std::size_t style = text.fontStyle == FontStyle::Bold ? 1 : 0;
    const Font& font = *fonts[style];
    // Unknown icons give null, which becomes an aspect of 0 below, so the layout makes no quad for
    // them.
    const auto iconSprite = [this](int index) -> const SpriteEntry* {
        if (index < 0 || static_cast<std::size_t>(index) >= textIcons.size()) return nullptr;
        const auto it = sprites.find(textIcons[static_cast<std::size_t>(index)]);
        return it != sprites.end() ? &it->second : nullptr;
    };
    LayOutText(
        font, text.Runs(), text.fontSize, text.alignment, rect,
        [&](int index) -> float {
            const SpriteEntry* icon = iconSprite(index);
            return icon ? static_cast<float>(icon->width) / static_cast<float>(icon->height) : 0.0f;
        },
        textLayout);

    Vertex glyphStyle{};
    glyphStyle.color = ToBytes(color);
    // The outline takes the label's final alpha, groups and tint included, so it fades together
    // with the glyphs.
    glyphStyle.outline =
        ToBytes({text.outlineColor.r, text.outlineColor.g, text.outlineColor.b, text.outlineColor.a * color.a});
    // Converts the width from em to steps of the distance byte.
    const float reach = std::max(text.outlineWidth, 0.0f) * Font::kBakePixels * Font::kDistanceStep;
    // Capped at 120 because the glyph edge sits at 128 in the shader: the outline's threshold then
    // stays above 0, where it would otherwise cover the whole quad.
    glyphStyle.params = {255, static_cast<std::uint8_t>(std::min(reach, 120.0f)), 0, 0};
    Vertex iconStyle{};
    // Icons keep their own colours and take only the label's alpha.
    iconStyle.color = ToBytes({1.0f, 1.0f, 1.0f, color.a});

    for (const TextQuad& quad : textLayout.quads) {
        const Rect& r = quad.rect;
        const UiPolygon polygon{
            {r.min, {0, 0}}, {{r.max().x, r.min.y}, {1, 0}}, {r.max(), {1, 1}}, {{r.min.x, r.max().y}, {0, 1}}};
        if (quad.kind == TextQuad::Kind::Icon) {
            // The icon cannot be null here: a quad exists only if the same lookup succeeded during
            // layout.
            AddPolygon(polygon, toClip, iconSprite(static_cast<int>(quad.index))->region, iconStyle);
        } else {
            AddPolygon(polygon, toClip, glyphRegions[style][quad.index], glyphStyle);
        }
    }
}

void UiRenderer::Impl::AddGraphic(const Graphic& graphic, std::uint8_t kind, const UIPlacement& placement,
                                  CanvasPass& pass) {
    Color color = graphic.color;
    // Alpha is the graphic's own times every canvas group above it; the groups on its own object
    // are already on the stack.
    color.a = graphic.color.a * GroupAlpha(pass);
    if (const Color* tint = FindTint(graphic)) color = Multiply(color, *tint);
    // Stops before the matrix, the layout and the vertices are worked out, so a fully faded
    // graphic costs little.
    if (color.a <= 0.0f) return;
    // Applies right to left: object to canvas, then canvas to clip space.
    const glm::mat4 toClip = CanvasToClip(pass) * placement.localToCanvas;
    if ((kind & kImageKind) != 0) {
        AddImage(static_cast<const Image&>(graphic), placement.rect, toClip, color);
    } else if ((kind & kTextKind) != 0) {
        AddText(static_cast<const Text&>(graphic), placement.rect, toClip, color);
    }
}

// Depth first, parents before children and siblings in order, placing each
// object once on the way down. A disabled nested canvas hides its subtree.
void UiRenderer::Impl::AddObject(const GameObject& object, const UIPlacement& parentPlacement, std::size_t depth,
                                 CanvasPass& pass) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    const Canvas* nested = nullptr;
    const RectTransform* rect = nullptr;
    bool hasGraphics = false;
    // Remembers the stack height so that this object's groups can be removed on the way out.
    const std::size_t groupsBefore = groups.size();
    for (const auto& owned : object.components()) {
        if (owned->IsDestroying()) continue;
        const std::uint8_t kind = KindOf(*owned);
        // Noted before the enabled check, because a disabled nested canvas is exactly what has to
        // be noticed below.
        if ((kind & kCanvasKind) != 0 && nested == nullptr) nested = static_cast<const Canvas*>(owned.get());
        if ((kind & kRectKind) != 0 && rect == nullptr) rect = static_cast<const RectTransform*>(owned.get());
        if (!owned->enabled()) continue;
        if ((kind & kGroupKind) != 0) groups.push_back({static_cast<const CanvasGroup*>(owned.get())->alpha(), depth});
        hasGraphics = hasGraphics || (kind & kGraphicKind) != 0;
    }
    // Depth 0 is the root canvas, which AddCanvas has already checked. This exit must restore the
    // group stack as well.
    if (depth > 0 && nested != nullptr && !nested->enabled()) {
        groups.resize(groupsBefore);
        return;
    }
    // A copy, so each sibling starts from the parent's placement and not from the previous
    // sibling's.
    UIPlacement placement = parentPlacement;
    // The root's placement comes ready-made from AddCanvas.
    if (depth > 0) PlaceUIChild(placement, object.transform(), rect);
    if (hasGraphics) {
        // A second pass, because a group can come after a graphic in component order and must
        // still fade it.
        for (const auto& owned : object.components()) {
            if (owned->IsDestroying() || !owned->enabled()) continue;
            const std::uint8_t kind = KindOf(*owned);
            if ((kind & kGraphicKind) != 0) AddGraphic(static_cast<const Graphic&>(*owned), kind, placement, pass);
        }
    }
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) AddObject(t.GetChild(i).gameObject(), placement, depth + 1, pass);
    // Siblings must not inherit these groups.
    groups.resize(groupsBefore);
}

void UiRenderer::Impl::AddCanvas(Canvas& canvas, Scene& scene) {
    if (!canvas.isActiveAndEnabled()) return;
    CanvasPass pass;
    pass.canvas = &canvas;
    const bool world = canvas.renderMode == RenderMode::WorldSpace;
    if (world) {
        pass.camera = EventCamera(canvas);
        // Without a camera there is no view to place a world canvas in, so it is left out this
        // frame.
        if (pass.camera == nullptr) return;
    } else {
        const Screen& screen = scene.services().screen();
        // CanvasToClip divides by the screen size.
        if (screen.width <= 0 || screen.height <= 0) return;
    }

    const auto first = static_cast<GLint>(vertices.size());
    AddObject(canvas.gameObject(), UIPlacement{&canvas, canvas.rect(), glm::mat4(1.0f)}, 0, pass);
    const auto count = static_cast<GLsizei>(static_cast<GLint>(vertices.size()) - first);
    // A canvas that shows nothing adds no batch, so it does not split its neighbours.
    if (count == 0) return;
    // Vertices are appended in draw order, so a canvas with the same depth setting just extends
    // the last batch: two screen canvases followed by a world one make two draw calls.
    if (!batches.empty() && batches.back().depthTest == world) {
        batches.back().count += count;
    } else {
        batches.push_back({first, count, world});
    }
}

UiRenderer::UiRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiRenderer::~UiRenderer() = default;

std::unique_ptr<UiRenderer> UiRenderer::Create(const SpriteLibrary* sprites, std::string& error) {
    return Create(sprites, UiFontFiles{}, error);
}

// Null on failure, with the Impl's destructor releasing whatever GL objects were already made.
std::unique_ptr<UiRenderer> UiRenderer::Create(const SpriteLibrary* sprites, const UiFontFiles& fonts,
                                               std::string& error) {
    auto impl = std::make_unique<Impl>();
    const std::array<const std::string*, 2> paths{&fonts.normal, &fonts.bold};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        impl->fonts[i] = LoadFont(*paths[i], error);
        if (!impl->fonts[i]) return nullptr;
    }
    // The atlas reads the glyphs of both fonts, so the fonts have to be loaded by now.
    if (!impl->BuildProgram(error) || !impl->BuildAtlas(sprites, error)) return nullptr;
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(impl)));
}

void UiRenderer::Render(Scene& scene, int width, int height) {
    Prepare(scene, width, height);
    Draw();
}

void UiRenderer::Prepare(Scene& scene, int width, int height) {
    stats_ = {};
    Impl& r = *impl_;
    r.vertices.clear();
    r.batches.clear();
    // The lists are already empty at this point, so a Draw after this draws nothing.
    if (width <= 0 || height <= 0) return;
    r.frameWidth = width;
    r.frameHeight = height;
    // Tints and group owners must be ready before the walk, which looks them up for each graphic
    // and each canvas.
    r.CollectTints(scene);
    r.CollectGroupOwners(scene);
    // Camera results from the last frame are dropped, since cameras may have moved, changed or
    // gone.
    r.isLayerCameraKnown.fill(false);
    r.viewProjections.clear();
    Canvas::RootCanvasesInDrawOrder(scene, r.canvases);
    for (Canvas* canvas : r.canvases) r.AddCanvas(*canvas, scene);
    stats_.drawCalls = static_cast<int>(r.batches.size());
    stats_.triangles = static_cast<int>(r.vertices.size() / 3);
}

void UiRenderer::Draw() {
    Impl& r = *impl_;
    if (r.vertices.empty()) return;

    glViewport(0, 0, r.frameWidth, r.frameHeight);
    // A canvas seen from behind or mirrored by a negative scale is still drawn.
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    // Source colours are already multiplied by alpha, hence GL_ONE; the usual source alpha factor
    // would darken soft edges.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // World canvases are tested against the scene's depth but do not write it, so overlapping
    // graphics on one plane layer by draw order.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(r.program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glBindVertexArray(r.vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.vbo);
    const auto bytes = static_cast<GLsizeiptr>(r.vertices.size() * sizeof(Vertex));
    if (bytes > r.bufferBytes) {
        // At least doubles, so a slowly growing interface does not resize the store every frame:
        // from 1000 bytes, a need of 1200 gives 2000 and a need of 3000 gives 3000.
        r.bufferBytes = std::max(bytes, r.bufferBytes * 2);
    }
    // A fresh store each frame lets the driver keep drawing from last frame's.
    glBufferData(GL_ARRAY_BUFFER, r.bufferBytes, nullptr, GL_STREAM_DRAW);
    // Uploads just the bytes in use; the rest of the store stays undefined and no batch reads it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, r.vertices.data());
    for (const Impl::Batch& batch : r.batches) {
        if (batch.depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    // Unbinds everything and turns depth testing and blending off with depth writes back on. The
    // viewport, the depth function and the disabled culling and stencil test stay as set above, so
    // a later pass that needs others must set them.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Drawn once: a second Draw without a Prepare draws nothing.
    r.vertices.clear();
    r.batches.clear();
}

}  // namespace gw
