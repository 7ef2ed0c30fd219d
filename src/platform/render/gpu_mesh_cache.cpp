// Mesh uploads: change detection, content sharing and release of dead meshes' buffers.
#include "platform/render/gpu_mesh_cache.h"

#include "platform/render/gl_api.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"

namespace gw {
namespace {

// Word-wise mixing: uploads hash every array once, so it has to be quick,
// and a 64-bit result makes sharing a wrong buffer practically impossible.
class Hasher {
public:
    // Reads through memcpy, so the data needs no alignment, and a null pointer is fine with zero
    // bytes. The tail step runs even when nothing is left over: 12 bytes mix one full word, then
    // the last 4 bytes with the length 12 in the top byte.
    void Add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            Mix(word);
        }
        std::uint64_t tail = 0;
        if (i < bytes) std::memcpy(&tail, p + i, bytes - i);
        Mix(tail ^ (static_cast<std::uint64_t>(bytes) << 56));
    }
    // Folds the high bits down into the low ones at the end. It works on a copy, so the running
    // state is unchanged by asking.
    std::uint64_t value() const {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

private:
    void Mix(std::uint64_t word) {
        state_ ^= word * 0x9e3779b97f4a7c15ull;
        // Multiplying carries a changed bit only upwards; the rotation brings the high bits back
        // down so that later words meet them. It also makes the result depend on the order of the
        // words.
        state_ = (state_ << 27 | state_ >> 37) * 0xc2b2ae3d27d4eb4full + 0x165667b19e3779f9ull;
    }
    std::uint64_t state_ = 0x27d4eb2f165667c5ull;
};

// The counts go in first so that the same bytes split differently between the arrays hash
// differently. The flat flag belongs here because GpuMesh carries it: two meshes differing only in
// shading must not share one. Equality is by bytes, so 0.0 and -0.0 count as different contents.
std::uint64_t ContentHash(const Mesh& mesh) {
    Hasher h;
    const std::size_t counts[4] = {mesh.vertices.size(), mesh.normals.size(), mesh.colors.size(), mesh.indices.size()};
    h.Add(counts, sizeof(counts));
    const unsigned char flat = mesh.isFlatShaded ? 1 : 0;
    h.Add(&flat, 1);
    h.Add(mesh.vertices.data(), mesh.vertices.size() * sizeof(glm::vec3));
    h.Add(mesh.normals.data(), mesh.normals.size() * sizeof(glm::vec3));
    h.Add(mesh.colors.data(), mesh.colors.size() * sizeof(Color));
    h.Add(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
    return h.value();
}

GLsizeiptr Bytes(std::size_t n) { return static_cast<GLsizeiptr>(n); }

}  // namespace

GpuMesh::GpuMesh(std::size_t& liveCount) : liveCount_(liveCount) {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    ++liveCount_;
}

GpuMesh::~GpuMesh() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    --liveCount_;
}

GpuMeshCache::GpuMeshCache(std::function<void()> setupVertexArray) : setupVertexArray_(std::move(setupVertexArray)) {}

GpuMeshCache::~GpuMeshCache() = default;

// The array addresses are there to be compared, not read through, so a stored signature may
// outlast the arrays it was taken from.
GpuMeshCache::Signature GpuMeshCache::SignatureOf(const Mesh& mesh) {
    Signature s;
    s.version = mesh.version;
    s.vertices = mesh.vertices.size();
    s.normals = mesh.normals.size();
    s.colors = mesh.colors.size();
    s.indices = mesh.indices.size();
    s.isFlatShaded = mesh.isFlatShaded;
    s.vertexData = mesh.vertices.data();
    s.normalData = mesh.normals.data();
    s.colorData = mesh.colors.data();
    s.indexData = mesh.indices.data();
    return s;
}

// An unchanged mesh costs one lookup and a signature comparison; its arrays are read only after a
// difference. An edit in place that keeps sizes and storage shows only through the mesh's version.
// The pointer belongs to the cache: a later Get for a changed mesh, or a Sweep, can free what it
// points to.
const GpuMesh* GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto [it, added] = records_.try_emplace(mesh.get());
    Record& record = it->second;
    const Signature signature = SignatureOf(*mesh);
    // A dead mesh's address can come back as a new mesh before the sweep.
    if (!added && record.mesh.expired()) {
        record = Record{};
        added = true;
    }
    if (added || !(record.signature == signature)) {
        record.mesh = mesh;
        record.signature = signature;
        Refresh(record, *mesh);
    }
    return record.gpu.get();
}

void GpuMeshCache::Refresh(Record& record, const Mesh& mesh) {
    if (mesh.indices.empty() || !mesh.IsValid()) {
        // The record stays with no buffers, so Get answers null without checking the mesh again
        // until its signature changes.
        record.gpu.reset();
        return;
    }
    const std::uint64_t hash = ContentHash(mesh);
    // The version or storage can change while the contents do not, as when a vector reallocates;
    // the buffers are then still right.
    if (record.gpu && record.gpu->contentHash == hash) return;

    if (auto found = byContent_.find(hash); found != byContent_.end()) {
        // An entry can outlive its buffers until the next Sweep. The lock then fails, and the code
        // below replaces the entry.
        if (auto shared = found->second.lock()) {
            record.gpu = std::move(shared);
            return;
        }
    }
    // A mesh rebuilt every frame keeps its own buffers rather than churning GL names.
    if (!record.gpu || record.gpu.use_count() > 1) {
        // A use count above one means other meshes still draw the old contents, so this one moves
        // to new buffers instead of overwriting theirs. The weak entries in byContent_ do not
        // count.
        record.gpu = std::make_shared<GpuMesh>(live_);
        if (setupVertexArray_) {
            glBindVertexArray(record.gpu->vertexArray);
            setupVertexArray_();
            glBindVertexArray(0);
        }
    } else if (auto old = byContent_.find(record.gpu->contentHash);
               old != byContent_.end() && old->second.lock() == record.gpu) {
        // These buffers are about to be overwritten, so the old hash must stop leading to them, or
        // a mesh with the old contents would be handed the new ones.
        byContent_.erase(old);
    }
    record.gpu->contentHash = hash;
    byContent_[hash] = record.gpu;
    Upload(*record.gpu, mesh);
}

void GpuMeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
    const std::size_t n = mesh.vertices.size();
    const bool colored = !mesh.colors.empty();
    // Position and normal take 6 floats, a stride of 24 bytes; colour adds 4 for 40 bytes and
    // starts at byte 24.
    const std::size_t floatsPerVertex = colored ? 10 : 6;
    std::vector<float> interleaved;
    interleaved.reserve(n * floatsPerVertex);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.vertices[i];
        // Normals, and colours when there are some, are read by vertex index, so those arrays must
        // be at least as long as the vertices.
        const glm::vec3 q = mesh.normals[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
        if (colored) {
            const Color c = mesh.colors[i];
            interleaved.insert(interleaved.end(), {c.r, c.g, c.b, c.a});
        }
    }

    const Bounds bounds = mesh.bounds();
    gpu.boundsCenter = bounds.center();
    gpu.boundsExtents = bounds.extents();
    gpu.hasColors = colored;
    gpu.isFlatShaded = mesh.isFlatShaded;
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    // With 65536 vertices the highest index is 65535, which still fits 16 bits; one vertex more
    // needs 32.
    gpu.wideIndices = n > 65536;

    // The attribute layout and the index buffer binding are recorded in the bound vertex array, so
    // it has to be bound before them.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, Bytes(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    if (colored) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        // The shader then reads the constant white set before drawing.
        glDisableVertexAttribArray(2);
    }

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    if (gpu.wideIndices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, Bytes(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                     GL_STATIC_DRAW);
    } else {
        const std::vector<std::uint16_t> narrow(mesh.indices.begin(), mesh.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, Bytes(narrow.size() * sizeof(std::uint16_t)), narrow.data(),
                     GL_STATIC_DRAW);
    }
    // Released before any other index buffer can be bound into it. The GL_ARRAY_BUFFER binding is
    // not part of the vertex array, and the attributes already hold their buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GpuMeshCache::Sweep() {
    // Records go first: they hold the owning pointers, so dropping them deletes buffers nobody
    // else shares, and the second pass then finds those entries expired.
    std::erase_if(records_, [](const auto& entry) { return entry.second.mesh.expired(); });
    std::erase_if(byContent_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace gw
