// Mesh bounds, checks and the generated shapes.
#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

namespace gw {
namespace {

// Builds, checks and reworks triangle meshes held as parallel arrays, where one index names a
// vertex's position, normal and uv. The shape builders add vertices first and triangles second,
// because AddTriangle reads the stored positions and normals to choose the winding. They leave
// colours empty, which IsValid accepts, until Paint fills them. ShareCorners refuses meshes with
// uvs, so a generated shape qualifies only if its uvs are cleared and its faces are flat.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Grows the three arrays together so their lengths stay equal, and returns the new vertex's index
// for the triangle helpers.
std::uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Winds the triangle to face the way its normals point, so no builder has to
// get the order right by hand.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // For a = (0,0,0), b = (1,0,0), c = (1,0,1) with normals +y, the cross product is (0,-1,0) and
    // its dot with the summed normals is -3, so b and c swap. A triangle without area gives 0 and
    // keeps its order.
    const glm::vec3 face = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Corners in order around the quad.
void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both triangles use the a-c diagonal, so the corners must run around the quad; a crossed
    // order would make them overlap.
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

std::shared_ptr<Mesh> Named(const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    return mesh;
}

}  // namespace

Bounds Mesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex rather than the zero box keeps the origin out of the bounds of a
    // mesh that lies away from it.
    Bounds b{vertices.front(), vertices.front()};
    for (const glm::vec3& v : vertices) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
    }
    return b;
}

bool Mesh::IsValid() const {
    const std::size_t n = vertices.size();
    // Normals are required, while colours and uvs may be absent. An empty mesh passes, but one
    // with indices and no vertices fails the range check.
    if (normals.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

void Mesh::Paint(Color color) {
    // Sized to the current vertex count, so vertices added later need painting again or IsValid
    // fails.
    colors.assign(vertices.size(), color);
    MarkChanged();
}

// Works in stages: find distinct places, count how often each look touches them, give each
// triangle a vertex that carries its look, then replace the arrays. A cube with 24 vertices, its
// uvs cleared, ends with 8: each of its six faces finds a free corner to carry its normal.
bool Mesh::ShareCorners() {
    if (!IsValid() || !uvs.empty()) return false;
    const std::size_t triangles = triangleCount();
    const auto corner = [this](std::size_t t, std::size_t k) { return indices[t * 3 + k]; };
    const auto sameLook = [this](std::uint32_t a, std::uint32_t b) {
        return normals[a] == normals[b] && (colors.empty() || colors[a] == colors[b]);
    };
    // All triangles are checked before anything is written, so a refusal leaves the mesh as it
    // was.
    for (std::size_t t = 0; t < triangles; ++t) {
        if (!sameLook(corner(t, 0), corner(t, 1)) || !sameLook(corner(t, 0), corner(t, 2))) return false;
    }

    // Places by first appearance; each starts as one shared vertex with the look of its first corner.
    using Place = std::array<float, 3>;
    // Places match on exact float equality, with -0 equal to 0; positions that differ by rounding
    // stay separate.
    std::map<Place, std::uint32_t> placeOf;
    std::vector<std::uint32_t> placeOfVertex(vertices.size());
    std::vector<std::uint32_t> firstVertexAt;
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        const Place place{vertices[v].x, vertices[v].y, vertices[v].z};
        const auto [it, added] = placeOf.try_emplace(place, static_cast<std::uint32_t>(firstVertexAt.size()));
        if (added) firstVertexAt.push_back(v);
        placeOfVertex[v] = it->second;
    }
    // Out vertices: at first one per place, unclaimed; a triangle claims one for its look.
    struct Out {
        std::uint32_t place;
        // Only a placeholder until isClaimed is set; after that it must not change, since earlier
        // triangles rely on it.
        std::uint32_t look;  // a source vertex with its normal and colour
        bool isClaimed;
    };
    std::vector<Out> out;
    std::vector<std::vector<std::uint32_t>> outAt(firstVertexAt.size());
    for (std::uint32_t place = 0; place < firstVertexAt.size(); ++place) {
        outAt[place].push_back(static_cast<std::uint32_t>(out.size()));
        out.push_back({place, firstVertexAt[place], false});
    }
    // How many triangles of each look touch each place: a quad's diagonal corners serve both its triangles.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> touches;  // (place, look's first source vertex)
    std::vector<std::uint32_t> lookOf(triangles);
    {
        // Each look is named by the first triangle corner that showed it, so equal looks get the
        // same number and can serve as a map key.
        std::vector<std::uint32_t> looks;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t v = corner(t, 0);
            auto found = std::find_if(looks.begin(), looks.end(), [&](std::uint32_t l) { return sameLook(l, v); });
            if (found == looks.end()) found = looks.insert(looks.end(), v);
            lookOf[t] = *found;
            for (std::size_t k = 0; k < 3; ++k) ++touches[{placeOfVertex[corner(t, k)], lookOf[t]}];
        }
    }

    std::vector<std::uint32_t> turned;
    turned.reserve(indices.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t look = lookOf[t];
        std::size_t lead = 3;  // the corner that carries the look
        std::uint32_t leadVertex = 0;
        for (std::size_t k = 0; k < 3 && lead == 3; ++k) {
            // Reusing a vertex that already carries this look costs nothing, so it is tried before
            // claiming a new one.
            for (const std::uint32_t o : outAt[placeOfVertex[corner(t, k)]]) {
                if (out[o].isClaimed && sameLook(out[o].look, look)) {
                    lead = k;
                    leadVertex = o;
                    break;
                }
            }
        }
        if (lead == 3) {
            int best = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t place = placeOfVertex[corner(t, k)];
                // The front entry is the place's original vertex; extra ones are appended behind
                // it, so this test covers the only vertex there that can be free.
                const Out& spare = out[outAt[place].front()];
                // The highest count wins, so a quad's first triangle claims a diagonal corner when
                // one is free and the second triangle finds it. Ties go to the earlier corner.
                const int count = touches[{place, look}];
                if (!spare.isClaimed && count > best) {
                    best = count;
                    lead = k;
                    leadVertex = outAt[place].front();
                }
            }
            // All three places are taken by other looks, so a second vertex is added at corner 0.
            // Later triangles of this look can find it through outAt.
            if (lead == 3) {
                lead = 0;
                leadVertex = static_cast<std::uint32_t>(out.size());
                const std::uint32_t place = placeOfVertex[corner(t, 0)];
                outAt[place].push_back(leadVertex);
                out.push_back({place, look, false});
            }
            out[leadVertex].look = look;
            out[leadVertex].isClaimed = true;
        }
        // Rotated, not mirrored: the winding stays.
        const std::size_t next = (lead + 1) % 3;
        const std::size_t after = (lead + 2) % 3;
        // Only the last corner's normal and colour count, so the other two can use any vertex at
        // their place. With lead = 1 the order is 2, 0, 1.
        turned.push_back(outAt[placeOfVertex[corner(t, next)]].front());
        turned.push_back(outAt[placeOfVertex[corner(t, after)]].front());
        turned.push_back(leadVertex);
    }

    std::vector<glm::vec3> sharedVertices;
    std::vector<glm::vec3> sharedNormals;
    std::vector<Color> sharedColors;
    for (const Out& o : out) {
        // Copied into new arrays because places and looks still index the old ones, which are
        // replaced only after this loop.
        sharedVertices.push_back(vertices[firstVertexAt[o.place]]);
        sharedNormals.push_back(normals[o.look]);
        if (!colors.empty()) sharedColors.push_back(colors[o.look]);
    }
    vertices = std::move(sharedVertices);
    normals = std::move(sharedNormals);
    colors = std::move(sharedColors);
    indices = std::move(turned);
    // Without this flag the corners' normals would be blended, though many now belong to a
    // neighbouring face.
    isFlatShaded = true;
    MarkChanged();
    return true;
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto mesh = Named("Box");
    const glm::vec3 half = size * 0.5f;
    // Each face: its normal and two edge directions across it.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const glm::vec3 n = face[0];
        const glm::vec3 u = face[1];
        const glm::vec3 v = face[2];
        // The product is per component: for size (2,4,6) the +x face's first corner is (1,-1,-1) *
        // (1,2,3) = (1,-2,-3).
        const std::uint32_t a = AddVertex(*mesh, (n - u - v) * half, n, {0, 0});
        const std::uint32_t b = AddVertex(*mesh, (n + u - v) * half, n, {1, 0});
        const std::uint32_t c = AddVertex(*mesh, (n + u + v) * half, n, {1, 1});
        const std::uint32_t d = AddVertex(*mesh, (n - u + v) * half, n, {0, 1});
        AddQuad(*mesh, a, b, c, d);
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto mesh = Named("Cylinder");
    const auto count = static_cast<std::uint32_t>(std::max(segments, 3));
    const float top = height * 0.5f;
    const auto ring = [&](std::uint32_t i) {
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(count);
        return glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
    };

    // Side: the seam column is doubled so the uvs can wrap.
    const std::uint32_t side = static_cast<std::uint32_t>(mesh->vertices.size());
    for (std::uint32_t i = 0; i <= count; ++i) {
        // The modulo gives the last column exactly the first one's position; the sine of a full
        // turn in floats is not quite zero and would leave a gap.
        const glm::vec3 out = ring(i % count);
        const float u = static_cast<float>(i) / static_cast<float>(count);
        AddVertex(*mesh, out * radius + glm::vec3(0, -top, 0), out, {u, 0});
        AddVertex(*mesh, out * radius + glm::vec3(0, top, 0), out, {u, 1});
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Columns are stored as bottom then top, so b0 and b0 + 2 are neighbouring bottoms and the
        // odd indices are tops.
        const std::uint32_t b0 = side + 2 * i;
        AddQuad(*mesh, b0, b0 + 2, b0 + 3, b0 + 1);
    }

    for (const float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0, sign, 0);
        // Caps have their own rim vertices, since their normals point along the axis and the
        // side's point outwards.
        const std::uint32_t centre = AddVertex(*mesh, n * top, n, {0.5f, 0.5f});
        for (std::uint32_t i = 0; i < count; ++i) {
            const glm::vec3 out = ring(i);
            AddVertex(*mesh, out * radius + n * top, n, {0.5f + out.x * 0.5f, 0.5f + out.z * 0.5f});
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            // The rim has no doubled vertex, so the last triangle wraps: with count 4 and i = 3 it
            // joins centre + 4 to centre + 1.
            AddTriangle(*mesh, centre, centre + 1 + i, centre + 1 + (i + 1) % count);
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto mesh = Named("Sphere");
    const auto columns = static_cast<std::uint32_t>(std::max(segments, 3));
    const auto rows = static_cast<std::uint32_t>(std::max(rings, 2));
    for (std::uint32_t j = 0; j <= rows; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rows);
        const float polar = std::numbers::pi_v<float> * v;
        // Exact poles: sin(pi) in floats is not zero.
        const float ringRadius = (j == 0 || j == rows) ? 0.0f : std::sin(polar);
        const float y = j == 0 ? 1.0f : j == rows ? -1.0f : std::cos(polar);
        for (std::uint32_t i = 0; i <= columns; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(columns);
            // As on the cylinder, the seam column repeats the first column's position and differs
            // only in u.
            const float angle = kTau * static_cast<float>(i % columns) / static_cast<float>(columns);
            const glm::vec3 n(ringRadius * std::cos(angle), y, ringRadius * std::sin(angle));
            AddVertex(*mesh, n * radius, n, {u, 1.0f - v});
        }
    }
    const std::uint32_t stride = columns + 1;
    for (std::uint32_t j = 0; j < rows; ++j) {
        for (std::uint32_t i = 0; i < columns; ++i) {
            // Here a and b lie on row j, d and c below them. With 24 columns, j = 1 and i = 0 give
            // a = 25, b = 26, c = 51, d = 50.
            const std::uint32_t a = j * stride + i;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride + 1;
            const std::uint32_t d = a + stride;
            // The pole rows collapse to a point: one triangle per quad there.
            if (j != 0) AddTriangle(*mesh, a, b, c);
            if (j != rows - 1) AddTriangle(*mesh, a, c, d);
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, int cells) {
    auto mesh = Named("Plane");
    const auto count = static_cast<std::uint32_t>(std::max(cells, 1));
    const glm::vec3 up(0, 1, 0);
    for (std::uint32_t j = 0; j <= count; ++j) {
        for (std::uint32_t i = 0; i <= count; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(count);
            const float v = static_cast<float>(j) / static_cast<float>(count);
            // Subtracting 0.5 centres the square: size 10 with 2 cells puts vertices at -5, 0 and
            // 5 on each axis.
            AddVertex(*mesh, {(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, up, {u, v});
        }
    }
    // A row has one more vertex than it has cells, so neighbouring cells share vertices: 2 cells a
    // side make 9 vertices and 8 triangles.
    const std::uint32_t stride = count + 1;
    for (std::uint32_t j = 0; j < count; ++j) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t a = j * stride + i;
            AddQuad(*mesh, a, a + 1, a + stride + 1, a + stride);
        }
    }
    return mesh;
}

}  // namespace gw
