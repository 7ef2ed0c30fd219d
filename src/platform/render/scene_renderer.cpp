// The OpenGL ES 3.0 scene renderer: gathering, instanced batches, sorting and the draw passes.
#include "platform/render/scene_renderer.h"

#include "platform/render/gl_api.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/camera.h"
#include "platform/render/cpu_rasterizer.h"
#include "platform/render/gl_program.h"
#include "platform/render/gpu_mesh_cache.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_registry.h"
#include "platform/render/scene_shaders.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"

namespace gw {
namespace {

constexpr const char* kEmissionKeyword = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr const char* kSlider = "_Slider";
constexpr const char* kMainTex = "_MainTex";
constexpr const char* kNoise = "_Noise";

// Blobs only for things standing on the ground: not the ground itself, not
// big set pieces, not things high in the air.
constexpr float kBlobMaxHalfSize = 5.0f;
constexpr float kBlobMaxHeight = 3.0f;
constexpr int kBlobCorners = 4;

// A CPU rasteriser starts on the draws it has been handed at a flush, on its
// own threads, while this one goes on with the vertex work of the next ones;
// unflushed, it rasterises the whole frame only at the swap. Often enough to
// keep those threads busy, seldom enough that each flush has work to share.
constexpr int kTrianglesPerFlush = 2048;

// A blob fades out at unit distance from its centre, so it is drawn as the
// square around that circle, in triangle strip order. Its clear corners cost
// a software rasteriser fewer fragments than a finer outline's extra
// triangles cost the thread that sets them up.
constexpr std::array<glm::vec2, kBlobCorners> kBlobOutline = {glm::vec2(-1.0f, -1.0f), glm::vec2(1.0f, -1.0f),
                                                              glm::vec2(-1.0f, 1.0f), glm::vec2(1.0f, 1.0f)};

// Vertex fetch is a large part of a software renderer's vertex cost: five
// vec4s, with the matrix as its three affine rows.
struct InstanceData {
    glm::vec4 rows[3];
    glm::vec4 tint;
    glm::vec4 emission;  // w: slider, plus 2 when unlit
};
static_assert(sizeof(InstanceData) == 20 * sizeof(float));

// Line ribbons and particle quads in one format, so that both share a draw.
// Texture coordinates come scaled and offset: lines whose materials differ
// only in those (beams stretched to their length) share a draw.
struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 mainUv;
    glm::vec2 noiseUv;
    glm::vec4 color;
    glm::vec3 blend;  // x: noise amount, y: 1 reads the particle texture, z: 1 adds light
};
static_assert(sizeof(SpriteVertex) == 14 * sizeof(float));

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
GLsizeiptr Bytes(std::size_t n) { return static_cast<GLsizeiptr>(n); }
glm::vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
// The shaders take gamma as 2.
glm::vec3 Linear(Color c, float scale = 1.0f) {
    const glm::vec3 v = glm::max(glm::vec3(c.r, c.g, c.b), glm::vec3(0.0f));
    return v * v * scale;
}

bool IsAdditive(const Material* m) {
    return m && (m->IsKeywordEnabled("_ADDITIVE") || m->shader.find("Additive") != std::string::npos);
}

// Transparent entries are listed in this order, which breaks their depth ties.
enum class Kind : std::uint8_t { Other, MeshRenderer, Line, Particles };

// The textures a line or particle draw binds; 0 is a slot it does not read.
// Colour, noise amount and additive blending are in each vertex, so lines and
// particles share a draw whenever the textures they read agree.
struct SpriteStyle {
    GLuint mainTexture = 0;      // lines
    GLuint noiseTexture = 0;     // lines with noise
    GLuint particleTexture = 0;  // particles
    bool Fits(const SpriteStyle& o) const {
        const auto fits = [](GLuint a, GLuint b) { return a == 0 || b == 0 || a == b; };
        return fits(mainTexture, o.mainTexture) && fits(noiseTexture, o.noiseTexture) &&
               fits(particleTexture, o.particleTexture);
    }
    void Add(const SpriteStyle& o) {
        if (mainTexture == 0) mainTexture = o.mainTexture;
        if (noiseTexture == 0) noiseTexture = o.noiseTexture;
        if (particleTexture == 0) particleTexture = o.particleTexture;
    }
};

struct MeshItem {
    const GpuMesh* mesh = nullptr;
    InstanceData instance;
    glm::vec3 center{0.0f};  // of the world box
    glm::vec3 extents{0.0f};
    float radius = 0.0f;
    bool transparent = false;
    bool mirrored = false;
    bool isBlobSized = false;  // of the size and height of what casts a shadow blob
    bool castsBlob = false;    // a shadow blob on the ground under it
    LayerMask layer = 0;       // the object's layer bit
};

struct LineItem {
    std::vector<glm::vec3> points;
    float width = 0.0f;
    glm::vec4 color{1.0f};
    glm::vec4 mainST{1.0f, 1.0f, 0.0f, 0.0f};  // scale xy, offset zw
    glm::vec4 noiseST{1.0f, 1.0f, 0.0f, 0.0f};
    SpriteStyle style;
    float noiseAmount = 0.0f;
    bool additive = false;
    glm::vec3 center{0.0f};
    LayerMask layer = 0;
};

struct ParticleItem {
    const ParticleSystem* system = nullptr;
    SpriteStyle style;
    bool additive = false;
    glm::vec4 tint{1.0f};  // the material's colour
    glm::vec3 center{0.0f};
    LayerMask layer = 0;
};

// A transparent mesh, line or particle system, by its depth along the view.
struct Entry {
    float depth;
    Kind kind;
    std::uint32_t index;
};

// Where a draw can touch the screen, in normalised device coordinates.
struct ScreenRect {
    glm::vec2 lo{0.0f};
    glm::vec2 hi{0.0f};
    bool Overlaps(const ScreenRect& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y;
    }
    void Add(const ScreenRect& o) {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
    }
};

// One draw of the transparent pass, or a merged run of them.
struct DrawOp {
    Kind kind = Kind::Other;
    const GpuMesh* mesh = nullptr;
    bool mirrored = false;
    SpriteStyle style;      // of lines and particles: what the whole run reads
    std::size_t first = 0;  // into the kind's buffer
    std::size_t count = 0;
    ScreenRect rect;
    int head = -1;  // its pieces, chained through Piece::next
    int tail = -1;
    std::size_t rectCount = 0;  // of all its pieces
};

// One transparent mesh, line or particle system, staged before it joins a draw.
// Its screen boxes are finer than look.rect, their union: one per particle
// or line segment, so a thin beam can pass a spread-out spray of sparks.
struct Piece {
    DrawOp look;  // kind, mesh or style, and where its data was staged
    std::size_t firstRect = 0;
    std::size_t rectCount = 0;
    int next = -1;
};

// An opaque instanced draw: a run of instances of one mesh.
struct MeshRun {
    const GpuMesh* mesh = nullptr;
    bool mirrored = false;
    std::size_t first = 0;  // into the instance buffer
    std::size_t count = 0;
    bool isAfterBlobs = false;  // some of its instances are of a blob's size
};

bool IsSprite(Kind kind) { return kind == Kind::Line || kind == Kind::Particles; }

bool SameLook(const DrawOp& a, const DrawOp& b) {
    if (IsSprite(a.kind) && IsSprite(b.kind)) return a.style.Fits(b.style);
    return a.kind == b.kind && a.mesh == b.mesh && a.mirrored == b.mirrored;
}

// Transparent draws far to near blend the same when one moves earlier past
// draws it shares no pixel with: so a piece joins the latest draw of its look
// unless a draw in between may overlap it. The look back is bounded to keep
// the cost linear.
constexpr std::size_t kMergeLookBack = 48;
// Box pairs tested between a piece and one draw before calling it an overlap.
constexpr std::size_t kFineTestBudget = 8192;

struct CameraView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    std::array<glm::vec4, 6> planes{};
    Color background;
    LayerMask cullingMask = 0;
};

// What one camera draws, as ranges into the frame's lists.
struct CameraPass {
    CameraView view;
    bool isFirst = false;  // clears colour as well as depth
    std::size_t firstRun = 0, runCount = 0;
    std::size_t beforeBlobsRunCount = 0;  // the first runs: what blobs may fall on
    std::size_t firstBlob = 0, blobCount = 0;
    std::size_t firstOp = 0, opCount = 0;
};

CameraView MakeView(const Camera& camera, int width, int height) {
    CameraView view;
    const Transform& t = camera.transform();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 projection =
        glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, camera.farClipPlane);
    view.viewProjection = projection * camera.viewMatrix();
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.up = t.up();
    view.background = camera.backgroundColor;
    view.cullingMask = camera.cullingMask;
    const glm::mat4& m = view.viewProjection;
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    view.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& p : view.planes) p /= glm::length(glm::vec3(p));
    return view;
}

bool InFrustum(const CameraView& view, glm::vec3 center, float radius) {
    for (const glm::vec4& p : view.planes) {
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

// The screen box of a world box; all the screen when part of it is behind the camera.
ScreenRect ScreenBox(const CameraView& view, glm::vec3 lo, glm::vec3 hi) {
    ScreenRect r{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(-std::numeric_limits<float>::max())};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const glm::vec4 clip = view.viewProjection * glm::vec4(p, 1.0f);
        if (clip.w <= 1e-4f) {
            const float big = std::numeric_limits<float>::max();
            return {glm::vec2(-big), glm::vec2(big)};
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        r.lo = glm::min(r.lo, ndc);
        r.hi = glm::max(r.hi, ndc);
    }
    return r;
}

// A ribbon that turns to face the camera at every point; u runs 0..1 along
// the whole line, v across it.
void AppendRibbon(std::vector<SpriteVertex>& out, const LineItem& line, glm::vec3 cameraPosition, glm::vec3 cameraUp) {
    std::vector<glm::vec3> pts;
    pts.reserve(line.points.size());
    for (const glm::vec3& p : line.points) {
        if (pts.empty() || glm::distance(pts.back(), p) > 1e-5f) pts.push_back(p);
    }
    if (pts.size() < 2) return;
    const std::size_t n = pts.size();
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::distance(pts[i - 1], pts[i]);
    const float total = along.back();

    std::vector<glm::vec3> left(n);
    std::vector<glm::vec3> right(n);
    const float half = line.width * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 in = i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : glm::normalize(pts[1] - pts[0]);
        const glm::vec3 outDir = i + 1 < n ? glm::normalize(pts[i + 1] - pts[i]) : in;
        glm::vec3 tangent = in + outDir;
        tangent = glm::length(tangent) > 1e-4f ? glm::normalize(tangent) : outDir;
        glm::vec3 side = glm::cross(tangent, cameraPosition - pts[i]);
        if (glm::length(side) < 1e-5f) side = glm::cross(tangent, cameraUp);
        if (glm::length(side) < 1e-5f) side = glm::vec3(1.0f, 0.0f, 0.0f);
        // Widen at bends so each segment keeps the full width.
        const float miter = 1.0f / std::max(glm::dot(tangent, outDir), 0.5f);
        side = glm::normalize(side) * half * miter;
        left[i] = pts[i] + side;
        right[i] = pts[i] - side;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float u0 = total > 0.0f ? along[i] / total : 0.0f;
        const float u1 = total > 0.0f ? along[i + 1] / total : 1.0f;
        const glm::vec3 blend(line.noiseAmount, 0.0f, line.additive ? 1.0f : 0.0f);
        const auto vertex = [&line, blend](glm::vec3 at, glm::vec2 uv) {
            return SpriteVertex{at, uv * glm::vec2(line.mainST) + glm::vec2(line.mainST.z, line.mainST.w),
                                uv * glm::vec2(line.noiseST) + glm::vec2(line.noiseST.z, line.noiseST.w), line.color,
                                blend};
        };
        const SpriteVertex a = vertex(left[i], {u0, 0.0f});
        const SpriteVertex b = vertex(right[i], {u0, 1.0f});
        const SpriteVertex c = vertex(left[i + 1], {u1, 0.0f});
        const SpriteVertex d = vertex(right[i + 1], {u1, 1.0f});
        out.insert(out.end(), {a, b, c, c, b, d});
    }
}

GLuint MakeTexture(const TextureImage& image, GLenum wrapS, GLenum wrapT) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

class GlSceneRenderer final : public SceneRenderer {
public:
    GlSceneRenderer() = default;
    ~GlSceneRenderer() override;

    bool Init(std::string& error);
    void Prepare(Scene& scene, int width, int height) override;
    void Draw() override;
    RenderStats stats() const override { return stats_; }
    SceneLighting& lighting() override { return lighting_; }
    std::size_t cachedMeshCount() const override { return meshes_ ? meshes_->gpuMeshCount() : 0; }

private:
    struct LitProgram {
        GLuint id = 0;
        GLint viewProjection = -1, cameraPosition = -1, toLight = -1, lightColor = -1, skyColor = -1, groundColor = -1,
              rim = -1, fogColor = -1, fog = -1;
    };
    struct BlobProgram {
        GLuint id = 0;
        GLint viewProjection = -1, planeHeight = -1;
    };
    struct SpriteProgram {
        GLuint id = 0;
        GLint viewProjection = -1, main = -1, noise = -1, particle = -1;
    };

    void Gather(Scene& scene);
    // One object's entries, side by side in the registry.
    void GatherObject(const RenderRegistry::Entry* first, const RenderRegistry::Entry* last);
    void AddMesh(MeshRenderer& renderer, const MeshFilter& filter, LayerMask layer);
    void AddLine(const LineRenderer& line, LayerMask layer);
    void AddParticles(const ParticleSystem& system, LayerMask layer);
    void StyleLine(const Material* m, LineItem& item) const;
    GLuint TextureNamed(const std::string& name, GLuint fallback) const;

    void PrepareCamera(const Camera& camera, int width, int height, bool first);
    bool IsBlobSized(const MeshItem& item) const;
    void PrepareBlobs(const CameraView& view);
    void DrawPass(const CameraPass& pass);
    void DrawMeshRun(const GpuMesh& mesh, bool mirrored, std::size_t first, std::size_t count);
    // False when the pass has no blobs; otherwise the lit program must be bound again.
    bool DrawBlobs(const CameraPass& pass);
    void UseLit(const LitProgram& lit, const CameraView& view);
    const LitProgram& LitFor(const GpuMesh& mesh) const { return mesh.isFlatShaded ? litFlat_ : lit_; }
    void DrawSprites(const DrawOp& op, const CameraView& view);
    Piece StagePiece(const CameraView& view, const Entry& entry);
    bool MayOverlap(const DrawOp& op, const Piece& piece) const;
    void BuildTransparentOps(const CameraView& view, const std::vector<Entry>& entries);
    static void PointInstanceAttributes(std::size_t base);
    void Issued(int triangles);

    SceneLighting lighting_;
    RenderStats stats_;
    // Only on a CPU rasteriser: a tiling GPU would store and reload its tiles at each flush.
    bool isFlushingEarly_ = false;
    int trianglesSinceFlush_ = 0;
    std::unique_ptr<GpuMeshCache> meshes_;
    LitProgram lit_;
    LitProgram litFlat_;  // for flat-shaded meshes
    BlobProgram blob_;
    SpriteProgram sprite_;
    GLuint instanceBuffer_ = 0;
    GLuint blobBuffer_ = 0;
    GLuint spriteBuffer_ = 0;
    GLuint blobOutlineBuffer_ = 0;
    GLuint blobArray_ = 0;
    GLuint spriteArray_ = 0;
    std::unordered_map<std::string, GLuint> textures_;
    GLuint white_ = 0;
    GLuint noise_ = 0;
    GLuint softDisc_ = 0;

    // What Prepare left for Draw.
    bool isPrepared_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<CameraPass> passes_;
    std::vector<MeshRun> runs_;
    std::vector<MeshRun> meshRuns_;  // one camera's, in mesh order
    std::vector<DrawOp> drawOps_;
    std::vector<Entry> entries_;

    // Rebuilt each frame; kept to reuse their storage.
    std::vector<const Camera*> cameras_;
    std::vector<MeshItem> items_;
    std::vector<LineItem> lines_;
    std::vector<std::vector<glm::vec3>> spareLinePoints_;  // last frame's line points, for this frame's
    std::vector<ParticleItem> particles_;
    std::vector<std::uint32_t> order_;
    std::vector<InstanceData> instances_;
    std::vector<glm::vec4> blobs_;
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<DrawOp> ops_;
    std::vector<Piece> pieces_;
    std::vector<ScreenRect> rects_;
    std::vector<InstanceData> stagedInstances_;
    std::vector<SpriteVertex> stagedSprites_;
};

GlSceneRenderer::~GlSceneRenderer() {
    meshes_.reset();
    for (const GLuint program : {lit_.id, litFlat_.id, blob_.id, sprite_.id}) {
        if (program != 0) glDeleteProgram(program);
    }
    const GLuint buffers[] = {instanceBuffer_, blobBuffer_, spriteBuffer_, blobOutlineBuffer_};
    glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    const GLuint arrays[] = {blobArray_, spriteArray_};
    glDeleteVertexArrays(static_cast<GLsizei>(std::size(arrays)), arrays);
    for (const auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
}

bool GlSceneRenderer::Init(std::string& error) {
    lit_.id = LinkGlProgram(shaders::kLitVertex, shaders::kLitFragment, "lit", error);
    litFlat_.id = lit_.id ? LinkGlProgram(shaders::FlatShaded(shaders::kLitVertex).c_str(),
                                          shaders::FlatShaded(shaders::kLitFragment).c_str(), "flat lit", error)
                          : 0;
    blob_.id = litFlat_.id ? LinkGlProgram(shaders::kBlobVertex, shaders::kBlobFragment, "blob shadow", error) : 0;
    sprite_.id = blob_.id ? LinkGlProgram(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite", error) : 0;
    if (sprite_.id == 0) return false;
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    isFlushingEarly_ = rendererName != nullptr && IsCpuRasterizer(rendererName);

    const auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    for (LitProgram* lit : {&lit_, &litFlat_}) {
        lit->viewProjection = at(lit->id, "uViewProjection");
        lit->cameraPosition = at(lit->id, "uCameraPosition");
        lit->toLight = at(lit->id, "uToLight");
        lit->lightColor = at(lit->id, "uLightColor");
        lit->skyColor = at(lit->id, "uSkyColor");
        lit->groundColor = at(lit->id, "uGroundColor");
        lit->rim = at(lit->id, "uRim");
        lit->fogColor = at(lit->id, "uFogColor");
        lit->fog = at(lit->id, "uFog");
    }
    blob_.viewProjection = at(blob_.id, "uViewProjection");
    blob_.planeHeight = at(blob_.id, "uPlaneHeight");
    sprite_.viewProjection = at(sprite_.id, "uViewProjection");
    sprite_.main = at(sprite_.id, "uMain");
    sprite_.noise = at(sprite_.id, "uNoise");
    sprite_.particle = at(sprite_.id, "uParticle");

    TextureImage white;
    white.width = 4;
    white.height = 4;
    white.rgba.assign(64, 255);
    white_ = MakeTexture(white, GL_REPEAT, GL_REPEAT);
    noise_ = MakeTexture(MakeNoiseTexture(128, 7), GL_REPEAT, GL_REPEAT);
    softDisc_ = MakeTexture(MakeSoftDiscTexture(64), GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    textures_ = {{"white", white_},
                 {"noise", noise_},
                 {"particle", softDisc_},
                 {"beam", MakeTexture(MakeBeamTexture(64), GL_REPEAT, GL_CLAMP_TO_EDGE)}};

    GLuint buffers[4] = {};
    glGenBuffers(4, buffers);
    instanceBuffer_ = buffers[0];
    blobBuffer_ = buffers[1];
    spriteBuffer_ = buffers[2];
    blobOutlineBuffer_ = buffers[3];
    glBindBuffer(GL_ARRAY_BUFFER, blobOutlineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kBlobOutline), kBlobOutline.data(), GL_STATIC_DRAW);

    GLuint arrays[2] = {};
    glGenVertexArrays(2, arrays);
    blobArray_ = arrays[0];
    spriteArray_ = arrays[1];

    // The square's corners with one stream of blobs.
    glBindVertexArray(blobArray_);
    glBindBuffer(GL_ARRAY_BUFFER, blobOutlineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);

    glBindVertexArray(spriteArray_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, mainUv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, noiseUv)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SpriteVertex, blend)));
    glBindVertexArray(0);

    const GLuint instanceBuffer = instanceBuffer_;
    meshes_ = std::make_unique<GpuMeshCache>([instanceBuffer] {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint i = shaders::kModel; i <= shaders::kLastInstanced; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        PointInstanceAttributes(0);
    });
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "scene renderer set-up failed with GL error " + std::to_string(e);
        return false;
    }
    return true;
}

void GlSceneRenderer::PointInstanceAttributes(std::size_t base) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    for (GLuint row = 0; row < 3; ++row) {
        glVertexAttribPointer(shaders::kModel + row, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, rows) + row * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(shaders::kTint, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, tint)));
    glVertexAttribPointer(shaders::kEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, emission)));
}

void GlSceneRenderer::Gather(Scene& scene) {
    cameras_.clear();
    items_.clear();
    for (LineItem& line : lines_) spareLinePoints_.push_back(std::move(line.points));
    lines_.clear();
    particles_.clear();
    const RenderRegistry* registry = scene.FindSystem<RenderRegistry>();
    if (!registry) return;  // nothing that draws has woken
    const std::vector<RenderRegistry::Entry>& entries = registry->entries();
    const RenderRegistry::Entry* const end = entries.data() + entries.size();
    for (const RenderRegistry::Entry* first = entries.data(); first != end;) {
        const RenderRegistry::Entry* last = first + 1;
        while (last != end && last->object == first->object) ++last;
        GatherObject(first, last);
        first = last;
    }
    // Ties stay in gather order; an insertion sort of the few cameras takes no
    // memory, where std::stable_sort asks for a buffer every frame.
    const auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
    for (auto it = cameras_.begin(); it != cameras_.end(); ++it) {
        std::rotate(std::upper_bound(cameras_.begin(), it, *it, byDepth), it, it + 1);
    }
}

// Of an object's mesh filters the first counts, of its enabled mesh renderers the first.
void GlSceneRenderer::GatherObject(const RenderRegistry::Entry* first, const RenderRegistry::Entry* last) {
    const GameObject& object = *first->object;
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    const LayerMask layer = Layers::Bit(object.layer());
    MeshRenderer* meshRenderer = nullptr;
    const MeshFilter* meshFilter = nullptr;
    for (const RenderRegistry::Entry* entry = first; entry != last; ++entry) {
        Component& c = *entry->component;
        if (c.IsDestroying()) continue;
        switch (entry->kind) {
            case RenderRegistry::Kind::Camera:
                if (c.enabled() && static_cast<const Camera&>(c).cullingMask != 0) {
                    cameras_.push_back(static_cast<Camera*>(&c));
                }
                break;
            case RenderRegistry::Kind::MeshFilter:
                if (!meshFilter) meshFilter = static_cast<const MeshFilter*>(&c);
                break;
            case RenderRegistry::Kind::MeshRenderer:
                if (!meshRenderer && c.enabled()) meshRenderer = static_cast<MeshRenderer*>(&c);
                break;
            case RenderRegistry::Kind::Line:
                if (c.enabled()) AddLine(static_cast<const LineRenderer&>(c), layer);
                break;
            case RenderRegistry::Kind::Particles:
                if (c.enabled()) AddParticles(static_cast<const ParticleSystem&>(c), layer);
                break;
        }
    }
    if (meshRenderer && meshFilter) AddMesh(*meshRenderer, *meshFilter, layer);
}

void GlSceneRenderer::AddMesh(MeshRenderer& renderer, const MeshFilter& filter, LayerMask layer) {
    const GpuMesh* mesh = meshes_->Get(filter.mesh);
    if (!mesh) return;
    static const Material kDefault;
    const Material& m = renderer.sharedMaterial ? *renderer.sharedMaterial : kDefault;
    if (m.color.a <= 0.0f && !m.IsKeywordEnabled(kEmissionKeyword)) return;

    MeshItem item;
    item.mesh = mesh;
    item.layer = layer;
    const glm::mat4 model = renderer.transform().localToWorldMatrix();
    const glm::mat4 rows = glm::transpose(model);
    item.instance.rows[0] = rows[0];
    item.instance.rows[1] = rows[1];
    item.instance.rows[2] = rows[2];
    item.instance.tint = ToVec4(m.color);
    item.instance.emission =
        m.IsKeywordEnabled(kEmissionKeyword) ? ToVec4(m.GetColor(kEmissionColor, Color::Black())) : glm::vec4(0.0f);
    const bool unlit = m.shader.starts_with("Unlit");
    item.instance.emission.w = std::clamp(m.GetFloat(kSlider, 0.0f), 0.0f, 1.0f) + (unlit ? 2.0f : 0.0f);
    const glm::mat3 basis(model);
    item.center = glm::vec3(model * glm::vec4(mesh->boundsCenter, 1.0f));
    const glm::mat3 absolute(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
    item.extents = absolute * mesh->boundsExtents;
    item.radius = glm::length(item.extents);
    item.transparent = m.color.a < 1.0f;
    item.mirrored = glm::determinant(basis) < 0.0f;
    item.isBlobSized = IsBlobSized(item);
    item.castsBlob = lighting_.blobShadows && renderer.castShadows && !unlit && !item.transparent && item.isBlobSized;
    items_.push_back(item);
}

GLuint GlSceneRenderer::TextureNamed(const std::string& name, GLuint fallback) const {
    const auto it = textures_.find(name);
    return it != textures_.end() ? it->second : fallback;
}

void GlSceneRenderer::StyleLine(const Material* m, LineItem& item) const {
    SpriteStyle& style = item.style;
    style.mainTexture = white_;
    if (!m) return;
    item.additive = IsAdditive(m);
    style.mainTexture = TextureNamed(m->GetTexture(kMainTex), white_);
    item.mainST = {m->GetTextureScale(kMainTex), m->GetTextureOffset(kMainTex)};
    if (m->HasTexture(kNoise)) {
        style.noiseTexture = TextureNamed(m->GetTexture(kNoise), noise_);
        item.noiseAmount = 1.0f;
        item.noiseST = {m->GetTextureScale(kNoise), m->GetTextureOffset(kNoise)};
    }
}

void GlSceneRenderer::AddLine(const LineRenderer& line, LayerMask layer) {
    if (!line.IsDrawable()) return;
    LineItem item;
    item.layer = layer;
    if (!spareLinePoints_.empty()) {
        item.points = std::move(spareLinePoints_.back());
        spareLinePoints_.pop_back();
    }
    line.WorldPoints(item.points);
    item.width = line.width;
    item.color = ToVec4(line.color) * (line.material ? ToVec4(line.material->color) : glm::vec4(1.0f));
    StyleLine(line.material.get(), item);
    glm::vec3 lo = item.points.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& p : item.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    item.center = (lo + hi) * 0.5f;
    lines_.push_back(std::move(item));
}

void GlSceneRenderer::AddParticles(const ParticleSystem& system, LayerMask layer) {
    if (system.particles().empty()) return;
    ParticleItem item;
    item.layer = layer;
    item.system = &system;
    const Material* m = system.material.get();
    item.style.particleTexture = m ? TextureNamed(m->GetTexture(kMainTex), softDisc_) : softDisc_;
    item.additive = IsAdditive(m);
    if (m) item.tint = ToVec4(m->color);
    item.center = system.transform().position();
    particles_.push_back(item);
}

void GlSceneRenderer::Prepare(Scene& scene, int width, int height) {
    stats_ = {};
    isPrepared_ = false;
    meshes_->Sweep();
    if (width <= 0 || height <= 0) return;
    Gather(scene);
    if (cameras_.empty()) return;
    width_ = width;
    height_ = height;
    passes_.clear();
    runs_.clear();
    drawOps_.clear();
    instances_.clear();
    spriteVertices_.clear();
    blobs_.clear();
    bool first = true;
    for (const Camera* camera : cameras_) {
        PrepareCamera(*camera, width, height, first);
        first = false;
    }
    isPrepared_ = true;
}

void GlSceneRenderer::Draw() {
    if (!isPrepared_) return;
    isPrepared_ = false;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, width_, height_);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, Bytes(instances_.size() * sizeof(InstanceData)), instances_.data(),
                     GL_STREAM_DRAW);
    }
    if (!spriteVertices_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
        glBufferData(GL_ARRAY_BUFFER, Bytes(spriteVertices_.size() * sizeof(SpriteVertex)), spriteVertices_.data(),
                     GL_STREAM_DRAW);
    }
    if (!blobs_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
        glBufferData(GL_ARRAY_BUFFER, Bytes(blobs_.size() * sizeof(glm::vec4)), blobs_.data(), GL_STREAM_DRAW);
    }
    for (const CameraPass& pass : passes_) DrawPass(pass);

    if (isFlushingEarly_ && trianglesSinceFlush_ > 0) glFlush();
    trianglesSinceFlush_ = 0;

    // Leave GL's defaults for whatever draws next (the UI).
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void GlSceneRenderer::UseLit(const LitProgram& lit, const CameraView& view) {
    glUseProgram(lit.id);
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(lit.cameraPosition, 1, glm::value_ptr(view.position));
    const glm::vec3 toLight = glm::length(lighting_.lightDirection) > 0.0f ? -glm::normalize(lighting_.lightDirection)
                                                                           : glm::vec3(0.0f, 1.0f, 0.0f);
    glUniform3fv(lit.toLight, 1, glm::value_ptr(toLight));
    const glm::vec3 light = Linear(lighting_.lightColor, lighting_.lightIntensity);
    const glm::vec3 sky = Linear(lighting_.ambientSky, lighting_.ambientIntensity);
    const glm::vec3 ground = Linear(lighting_.ambientGround, lighting_.ambientIntensity);
    const glm::vec3 fogColor = Linear(view.background);
    glUniform3fv(lit.lightColor, 1, glm::value_ptr(light));
    glUniform3fv(lit.skyColor, 1, glm::value_ptr(sky));
    glUniform3fv(lit.groundColor, 1, glm::value_ptr(ground));
    glUniform1f(lit.rim, lighting_.rimStrength);
    glUniform3fv(lit.fogColor, 1, glm::value_ptr(fogColor));
    const float span = lighting_.fogEnd - lighting_.fogStart;
    const bool fog = lighting_.fog && span > 0.0f;
    glUniform2f(lit.fog, lighting_.fogStart, fog ? 1.0f / span : 0.0f);
    // Meshes without colours read this constant instead.
    glVertexAttrib4f(shaders::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
}

void GlSceneRenderer::DrawMeshRun(const GpuMesh& mesh, bool mirrored, std::size_t first, std::size_t count) {
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    PointInstanceAttributes(first * sizeof(InstanceData));
    // Our z mirror in the view matrix turns outward faces clockwise on screen.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                            nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += mesh.triangleCount() * static_cast<int>(count);
    Issued(mesh.triangleCount() * static_cast<int>(count));
}

void GlSceneRenderer::Issued(int triangles) {
    trianglesSinceFlush_ += triangles;
    if (!isFlushingEarly_ || trianglesSinceFlush_ < kTrianglesPerFlush) return;
    glFlush();
    trianglesSinceFlush_ = 0;
}

bool GlSceneRenderer::IsBlobSized(const MeshItem& item) const {
    const glm::vec3 e = item.extents;
    const float halfSize = std::max(e.x, e.z);
    if (halfSize <= 0.0f || halfSize > kBlobMaxHalfSize || e.y < 0.05f * halfSize) return false;
    const float plane = lighting_.shadowPlaneHeight;
    return item.center.y - e.y - plane <= kBlobMaxHeight && item.center.y + e.y >= plane;
}

void GlSceneRenderer::PrepareBlobs(const CameraView& view) {
    const glm::vec3 travel = glm::length(lighting_.lightDirection) > 0.0f ? glm::normalize(lighting_.lightDirection)
                                                                          : glm::vec3(0.0f, -1.0f, 0.0f);
    const float plane = lighting_.shadowPlaneHeight;
    for (const MeshItem& item : items_) {
        if (!item.castsBlob || (item.layer & view.cullingMask) == 0) continue;
        const glm::vec3 e = item.extents;
        const float halfSize = std::max(e.x, e.z);
        const float bottom = item.center.y - e.y - plane;
        const float radius = halfSize * 1.6f + 0.1f;
        glm::vec2 centre(item.center.x, item.center.z);
        // Lean the blob away from the light a little, as a real shadow would.
        if (travel.y < -0.1f) {
            glm::vec2 shift = glm::vec2(travel.x, travel.z) / -travel.y * (std::max(bottom, 0.0f) + e.y) * 0.5f;
            const float len = glm::length(shift);
            if (len > radius * 0.5f) shift *= radius * 0.5f / len;
            centre += shift;
        }
        const float fade = 1.0f - std::clamp(std::max(bottom, 0.0f) / kBlobMaxHeight, 0.0f, 1.0f);
        if (!InFrustum(view, {centre.x, plane, centre.y}, radius * 1.5f)) continue;
        blobs_.emplace_back(centre.x, centre.y, radius, lighting_.shadowStrength * fade);
    }
}

bool GlSceneRenderer::DrawBlobs(const CameraPass& pass) {
    if (pass.blobCount == 0) return false;
    const CameraView& view = pass.view;
    glUseProgram(blob_.id);
    glUniformMatrix4fv(blob_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1f(blob_.planeHeight, lighting_.shadowPlaneHeight + 0.01f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBindVertexArray(blobArray_);
    glBindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, Offset(pass.firstBlob * sizeof(glm::vec4)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, kBlobCorners, static_cast<GLsizei>(pass.blobCount));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
    stats_.triangles += (kBlobCorners - 2) * static_cast<int>(pass.blobCount);
    Issued((kBlobCorners - 2) * static_cast<int>(pass.blobCount));
    // Back to the opaque state for the meshes that follow.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return true;
}

void GlSceneRenderer::DrawSprites(const DrawOp& op, const CameraView& view) {
    // Premultiplied: an additive vertex writes no alpha, so "over" adds its light.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(sprite_.id);
    glUniformMatrix4fv(sprite_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    const GLuint textures[] = {op.style.mainTexture, op.style.noiseTexture, op.style.particleTexture};
    for (GLuint unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit] != 0 ? textures[unit] : white_);
    }
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(sprite_.main, 0);
    glUniform1i(sprite_.noise, 1);
    glUniform1i(sprite_.particle, 2);
    glBindVertexArray(spriteArray_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(op.first), static_cast<GLsizei>(op.count));
    stats_.triangles += static_cast<int>(op.count / 3);
    ++stats_.drawCalls;
    Issued(static_cast<int>(op.count / 3));
}

Piece GlSceneRenderer::StagePiece(const CameraView& view, const Entry& entry) {
    Piece piece;
    piece.firstRect = rects_.size();
    DrawOp& look = piece.look;
    look.kind = entry.kind;
    if (entry.kind == Kind::MeshRenderer) {
        const MeshItem& item = items_[entry.index];
        look.mesh = item.mesh;
        look.mirrored = item.mirrored;
        look.first = stagedInstances_.size();
        stagedInstances_.push_back(item.instance);
        look.count = 1;
        look.rect = ScreenBox(view, item.center - item.extents, item.center + item.extents);
        rects_.push_back(look.rect);
    } else if (entry.kind == Kind::Line) {
        const LineItem& line = lines_[entry.index];
        look.style = line.style;
        look.first = stagedSprites_.size();
        AppendRibbon(stagedSprites_, line, view.position, view.up);
        look.count = stagedSprites_.size() - look.first;
        // Mitred bends reach out to the whole width.
        const glm::vec3 reach(line.width);
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
            const glm::vec3 a = line.points[i];
            const glm::vec3 b = line.points[i + 1];
            const ScreenRect r = ScreenBox(view, glm::min(a, b) - reach, glm::max(a, b) + reach);
            if (rects_.size() == piece.firstRect) look.rect = r;
            look.rect.Add(r);
            rects_.push_back(r);
        }
    } else {
        const ParticleItem& item = particles_[entry.index];
        const ParticleSystem& system = *item.system;
        const glm::mat4 toWorld =
            system.simulateInWorldSpace ? glm::mat4(1.0f) : system.transform().localToWorldMatrix();
        look.style = item.style;
        look.first = stagedSprites_.size();
        const glm::vec3 blend(0.0f, 1.0f, item.additive ? 1.0f : 0.0f);
        for (const Particle& p : system.particles()) {
            const glm::vec3 at = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
            const glm::vec4 color = glm::clamp(ToVec4(p.color) * item.tint, 0.0f, 1.0f);
            // A quad facing the camera, as two triangles.
            const glm::vec3 right = view.right * (p.size * 0.5f);
            const glm::vec3 up = view.up * (p.size * 0.5f);
            const auto corner = [&](float x, float y) {
                return SpriteVertex{
                    at + right * x + up * y, {x * 0.5f + 0.5f, y * 0.5f + 0.5f}, {0.0f, 0.0f}, color, blend};
            };
            const SpriteVertex a = corner(-1.0f, -1.0f);
            const SpriteVertex b = corner(1.0f, -1.0f);
            const SpriteVertex c = corner(-1.0f, 1.0f);
            const SpriteVertex d = corner(1.0f, 1.0f);
            stagedSprites_.insert(stagedSprites_.end(), {a, b, c, c, b, d});
            // A sprite's corner is at most size / sqrt(2) from its centre.
            const glm::vec3 reach(std::abs(p.size) * 0.71f);
            const ScreenRect r = ScreenBox(view, at - reach, at + reach);
            if (rects_.size() == piece.firstRect) look.rect = r;
            look.rect.Add(r);
            rects_.push_back(r);
        }
        look.count = stagedSprites_.size() - look.first;
    }
    piece.rectCount = rects_.size() - piece.firstRect;
    return piece;
}

bool GlSceneRenderer::MayOverlap(const DrawOp& op, const Piece& piece) const {
    if (!op.rect.Overlaps(piece.look.rect)) return false;
    if (op.rectCount * piece.rectCount > kFineTestBudget) return true;
    const auto begin = rects_.begin() + static_cast<std::ptrdiff_t>(piece.firstRect);
    const auto end = begin + static_cast<std::ptrdiff_t>(piece.rectCount);
    for (int i = op.head; i >= 0; i = pieces_[static_cast<std::size_t>(i)].next) {
        const Piece& drawn = pieces_[static_cast<std::size_t>(i)];
        if (!drawn.look.rect.Overlaps(piece.look.rect)) continue;
        for (std::size_t k = drawn.firstRect; k < drawn.firstRect + drawn.rectCount; ++k) {
            const ScreenRect& r = rects_[k];
            if (!r.Overlaps(piece.look.rect)) continue;
            if (std::any_of(begin, end, [&r](const ScreenRect& mine) { return mine.Overlaps(r); })) return true;
        }
    }
    return false;
}

void GlSceneRenderer::BuildTransparentOps(const CameraView& view, const std::vector<Entry>& entries) {
    ops_.clear();
    pieces_.clear();
    rects_.clear();
    stagedInstances_.clear();
    stagedSprites_.clear();
    for (const Entry& entry : entries) {
        Piece piece = StagePiece(view, entry);
        if (piece.look.count == 0) continue;
        const int index = static_cast<int>(pieces_.size());
        DrawOp* target = nullptr;
        const std::size_t stop = ops_.size() > kMergeLookBack ? ops_.size() - kMergeLookBack : 0;
        for (std::size_t j = ops_.size(); j > stop; --j) {
            DrawOp& op = ops_[j - 1];
            if (SameLook(op, piece.look)) {
                target = &op;
                break;
            }
            if (MayOverlap(op, piece)) break;
        }
        if (target) {
            pieces_[static_cast<std::size_t>(target->tail)].next = index;
            target->tail = index;
            target->style.Add(piece.look.style);
            target->rect.Add(piece.look.rect);
            target->rectCount += piece.rectCount;
        } else {
            DrawOp op = piece.look;
            op.head = op.tail = index;
            op.rectCount = piece.rectCount;
            ops_.push_back(op);
        }
        pieces_.push_back(piece);
    }

    // Each draw's pieces in order, one after another in their kind's buffer (after earlier cameras' ones).
    for (DrawOp& op : ops_) {
        const auto append = [&op, this](auto& out, const auto& staged) {
            op.first = out.size();
            for (int i = op.head; i >= 0; i = pieces_[static_cast<std::size_t>(i)].next) {
                const DrawOp& look = pieces_[static_cast<std::size_t>(i)].look;
                const auto begin = staged.begin() + static_cast<std::ptrdiff_t>(look.first);
                out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(look.count));
            }
            op.count = out.size() - op.first;
        };
        if (op.kind == Kind::MeshRenderer) {
            append(instances_, stagedInstances_);
        } else {
            append(spriteVertices_, stagedSprites_);
        }
    }
}

void GlSceneRenderer::PrepareCamera(const Camera& camera, int width, int height, bool first) {
    CameraPass pass;
    pass.view = MakeView(camera, width, height);
    pass.isFirst = first;
    const CameraView& view = pass.view;

    // Opaque: visible items grouped by mesh, one instanced draw per group.
    order_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const MeshItem& item = items_[i];
        if (!item.transparent && (item.layer & view.cullingMask) != 0 && InFrustum(view, item.center, item.radius)) {
            order_.push_back(i);
        }
    }
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const MeshItem& x = items_[a];
        const MeshItem& y = items_[b];
        if (x.mesh != y.mesh) return std::less<const GpuMesh*>()(x.mesh, y.mesh);
        if (x.mirrored != y.mirrored) return y.mirrored;
        return a < b;
    });
    pass.firstRun = runs_.size();
    meshRuns_.clear();
    for (std::size_t start = 0; start < order_.size();) {
        const MeshItem& head = items_[order_[start]];
        MeshRun run{head.mesh, head.mirrored, instances_.size(), 0};
        std::size_t end = start;
        for (; end < order_.size() && items_[order_[end]].mesh == head.mesh &&
               items_[order_[end]].mirrored == head.mirrored;
             ++end) {
            instances_.push_back(items_[order_[end]].instance);
            run.isAfterBlobs = run.isAfterBlobs || items_[order_[end]].isBlobSized;
        }
        run.count = end - start;
        meshRuns_.push_back(run);
        start = end;
    }
    // The ground and whatever is too big, flat or high for a blob first, so that blobs fall on it; meshes of
    // a blob's size, casting or not, after the blobs, which they cover. The blobs' fragments then reach the
    // rasteriser in the middle of the frame rather than at its end.
    for (const bool after : {false, true}) {
        for (const MeshRun& run : meshRuns_) {
            if (run.isAfterBlobs == after) runs_.push_back(run);
        }
        if (!after) pass.beforeBlobsRunCount = runs_.size() - pass.firstRun;
    }
    pass.runCount = runs_.size() - pass.firstRun;

    pass.firstBlob = blobs_.size();
    if (lighting_.blobShadows) PrepareBlobs(view);
    pass.blobCount = blobs_.size() - pass.firstBlob;

    // Transparent: meshes, lines and particle systems together, far to near;
    // neighbours that can share a draw merge.
    entries_.clear();
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const MeshItem& item = items_[i];
        if (item.transparent && (item.layer & view.cullingMask) != 0 && InFrustum(view, item.center, item.radius)) {
            entries_.push_back({glm::dot(item.center - view.position, view.forward), Kind::MeshRenderer, i});
        }
    }
    for (std::uint32_t i = 0; i < lines_.size(); ++i) {
        if ((lines_[i].layer & view.cullingMask) == 0) continue;
        entries_.push_back({glm::dot(lines_[i].center - view.position, view.forward), Kind::Line, i});
    }
    for (std::uint32_t i = 0; i < particles_.size(); ++i) {
        if ((particles_[i].layer & view.cullingMask) == 0) continue;
        entries_.push_back({glm::dot(particles_[i].center - view.position, view.forward), Kind::Particles, i});
    }
    // Ties in the order listed above (meshes, lines, particles, each by index), as a stable sort would keep
    // them, which would ask for a buffer every frame.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });

    BuildTransparentOps(view, entries_);
    pass.firstOp = drawOps_.size();
    drawOps_.insert(drawOps_.end(), ops_.begin(), ops_.end());
    pass.opCount = ops_.size();
    passes_.push_back(pass);
}

void GlSceneRenderer::DrawPass(const CameraPass& pass) {
    const CameraView& view = pass.view;
    glDepthMask(GL_TRUE);
    if (pass.isFirst) {
        const Color bg = view.background;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const LitProgram* bound = nullptr;
    const auto drawRuns = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const MeshRun& run = runs_[i];
            if (&LitFor(*run.mesh) != bound) {
                bound = &LitFor(*run.mesh);
                UseLit(*bound, view);
            }
            DrawMeshRun(*run.mesh, run.mirrored, run.first, run.count);
        }
    };
    const std::size_t firstAfterBlobs = pass.firstRun + pass.beforeBlobsRunCount;
    drawRuns(pass.firstRun, firstAfterBlobs);
    if (DrawBlobs(pass)) bound = nullptr;
    drawRuns(firstAfterBlobs, pass.firstRun + pass.runCount);

    if (pass.opCount == 0) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    bound = nullptr;
    for (std::size_t i = pass.firstOp; i < pass.firstOp + pass.opCount; ++i) {
        const DrawOp& op = drawOps_[i];
        if (op.kind == Kind::MeshRenderer) {
            if (&LitFor(*op.mesh) != bound) {
                bound = &LitFor(*op.mesh);
                UseLit(*bound, view);
            }
            glEnable(GL_CULL_FACE);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            DrawMeshRun(*op.mesh, op.mirrored, op.first, op.count);
        } else {
            bound = nullptr;
            glDisable(GL_CULL_FACE);
            DrawSprites(op, view);
        }
    }
    glDepthMask(GL_TRUE);
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
    // Asked of SDL first: a GL call without a context would crash, not fail.
    if (SDL_GL_GetCurrentContext() == nullptr) {
        error = "cannot create the scene renderer: no current OpenGL context (open the Window first)";
        return nullptr;
    }
    if (!IsGlEs3OrLater()) {
        error = "cannot create the scene renderer: the current context is not OpenGL ES 3.0 or later";
        return nullptr;
    }
    auto renderer = std::make_unique<GlSceneRenderer>();
    if (!renderer->Init(error)) return nullptr;
    return renderer;
}

}  // namespace gw
