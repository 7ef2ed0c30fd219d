// Uploaded copies of meshes: one buffer set per distinct content, freed when the meshes die.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include <glm/vec3.hpp>

namespace gw {

class Mesh;

// A vertex array over interleaved position, normal and (when the mesh has
// them) colour, plus an index buffer. GL names are plain integers so this
// header stays free of GL.
class GpuMesh {
public:
    explicit GpuMesh(std::size_t& liveCount);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int indexCount = 0;
    bool wideIndices = false;  // 32-bit indices; 16-bit otherwise
    bool hasColors = false;
    bool isFlatShaded = false;  // as the Mesh's
    glm::vec3 boundsCenter{0.0f};
    glm::vec3 boundsExtents{0.0f};
    std::uint64_t contentHash = 0;

    int triangleCount() const { return indexCount / 3; }

private:
    std::size_t& liveCount_;
};

// Keyed by the Mesh's identity. A mesh is uploaded again when its version,
// array sizes or array storage change. Meshes with the same contents (each
// unit building its own box) share one GpuMesh, so they can be instanced.
// Needs the GL context current for every call and for its destruction.
class GpuMeshCache {
public:
    // Runs with each new vertex array bound, for attributes the caller adds.
    explicit GpuMeshCache(std::function<void()> setupVertexArray);
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // Null when the mesh has nothing valid to draw.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    // Forgets dead meshes; buffers no live mesh uses are deleted.
    void Sweep();

    std::size_t gpuMeshCount() const { return live_; }
    std::size_t trackedMeshCount() const { return records_.size(); }

private:
    struct Signature {
        std::uint64_t version = 0;
        std::size_t vertices = 0, normals = 0, colors = 0, indices = 0;
        bool isFlatShaded = false;
        const void* vertexData = nullptr;
        const void* normalData = nullptr;
        const void* colorData = nullptr;
        const void* indexData = nullptr;
        friend bool operator==(const Signature&, const Signature&) = default;
    };
    struct Record {
        std::weak_ptr<Mesh> mesh;
        Signature signature;
        std::shared_ptr<GpuMesh> gpu;
    };

    static Signature SignatureOf(const Mesh& mesh);
    void Refresh(Record& record, const Mesh& mesh);
    void Upload(GpuMesh& gpu, const Mesh& mesh);

    std::function<void()> setupVertexArray_;
    std::size_t live_ = 0;  // before the maps: GpuMeshes count down into it
    std::unordered_map<const Mesh*, Record> records_;
    std::unordered_map<std::uint64_t, std::weak_ptr<GpuMesh>> byContent_;
};

}  // namespace gw
