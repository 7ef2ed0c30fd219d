// Builds the cone and circle meshes from the searcher's settings.
#include "units/enemy_vision_visualizer_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/base/clock.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/enemy_searcher.h"

namespace gw {
namespace {

// Shows a searcher's reach as three flat child meshes: a cone for the ray fan, a disc for the
// close range and a rim round the disc. Start creates them hidden, and Update rebuilds them when
// the settings differ from those last built, keeps them on the ground while shown and counts down
// a timed show. Showing, hiding and fading go through SetVisionVisible and ApplyStrength, which
// act on all three children together.
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
// Just above the ground under a gear held at its lift height, clear of the ground's depth.
constexpr glm::vec3 kChildOffset{0.0f, -0.165f, 0.0f};

// Keeps the arrays' storage: the shapes are rebuilt whenever the searcher's settings move.
void Reset(Mesh& mesh, std::size_t vertexCount) {
    mesh.vertices.clear();
    // Sized ahead of the vertices, so the caller must add exactly vertexCount of them to keep the
    // two arrays in step.
    mesh.normals.assign(vertexCount, glm::vec3(0.0f, 1.0f, 0.0f));  // flat, facing up
    mesh.colors.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
}

void Triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

}  // namespace

// A fan from the centre vertex to n + 1 edge points, hence n + 2 vertices. A width of 60 degrees
// in 2 segments puts the points at -30, 0 and 30 and gives the triangles (0, 1, 2) and (0, 2, 3).
void EnemyVisionVisualizerMesh::BuildCone(Mesh& mesh, float radius, float widthDegrees, int segments) {
    const int n = std::max(segments, 1);
    Reset(mesh, static_cast<std::size_t>(n) + 2);
    mesh.vertices.emplace_back(0.0f);
    for (int k = 0; k <= n; ++k) {
        const float a =
            (-widthDegrees / 2.0f + widthDegrees * static_cast<float>(k) / static_cast<float>(n)) * kDegToRad;
        // Sine on x and cosine on z put angle 0 along +z, so the cone spreads evenly to both sides
        // of the object's forward direction.
        mesh.vertices.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
    }
    for (int k = 0; k < n; ++k) {
        Triangle(mesh, 0, static_cast<std::uint32_t>(k + 1), static_cast<std::uint32_t>(k + 2));
    }
    mesh.MarkChanged();
}

void EnemyVisionVisualizerMesh::BuildCircle(Mesh& mesh, float radius, int segments) {
    const int n = std::max(segments, 1);
    Reset(mesh, static_cast<std::size_t>(n) + 1);
    mesh.vertices.emplace_back(0.0f);
    for (int k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * kTwoPi / static_cast<float>(n);
        mesh.vertices.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
    }
    // The vertices run the other way round from the cone's, so the triangles
    // are listed (0, next, this) to face up like the cone.
    for (int k = 0; k + 1 < n; ++k) {
        Triangle(mesh, 0, static_cast<std::uint32_t>(k + 2), static_cast<std::uint32_t>(k + 1));
    }
    // The circle's first point is not repeated at its end, so this triangle closes the gap. With n
    // = 4 the loop lists (0, 2, 1), (0, 3, 2) and (0, 4, 3), and this adds (0, 1, 4).
    Triangle(mesh, 0, 1, static_cast<std::uint32_t>(n));
    mesh.MarkChanged();
}

void EnemyVisionVisualizerMesh::BuildRing(Mesh& mesh, float inner, float outer, int segments, int dashes) {
    const int n = std::max(segments, 3);
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.colors.clear();
    mesh.uvs.clear();
    // The dash test relies on integer division. With n = 8 and 2 dashes, k * 4 / 8 runs 0, 0, 1,
    // 1, 2, 2, 3, 3; the odd runs drop out, leaving segments 0, 1, 4 and 5.
    for (int k = 0; k < n; ++k) {
        // A dashed ring leaves every other run of segments out.
        if (dashes > 0 && (k * dashes * 2 / n) % 2 == 1) continue;
        const float a0 = kTwoPi * static_cast<float>(k) / static_cast<float>(n);
        const float a1 = kTwoPi * static_cast<float>(k + 1) / static_cast<float>(n);
        // Taken from the vertices added so far, since skipped segments make k * 4 wrong in a
        // dashed ring.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.emplace_back(inner * std::cos(a0), 0.0f, inner * std::sin(a0));
        mesh.vertices.emplace_back(outer * std::cos(a0), 0.0f, outer * std::sin(a0));
        mesh.vertices.emplace_back(inner * std::cos(a1), 0.0f, inner * std::sin(a1));
        mesh.vertices.emplace_back(outer * std::cos(a1), 0.0f, outer * std::sin(a1));
        // Listed to face up, as the cone and the circle do.
        mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    // Done last because the number of vertices depends on how many segments the dashes left out.
    mesh.normals.assign(mesh.vertices.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    mesh.MarkChanged();
}

GameObject& EnemyVisionVisualizerMesh::CreateChild(const char* name, Color color, Handle<MeshFilter>& filter,
                                                   Handle<MeshRenderer>& renderer, std::shared_ptr<Mesh>& mesh) {
    GameObject& child = scene().CreateObject(name, &transform());
    child.transform().SetLocalPosition(kChildOffset);
    child.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    child.transform().SetLocalScale(glm::vec3(1.0f));
    mesh = std::make_shared<Mesh>();
    mesh->name = name;
    filter = child.AddComponent<MeshFilter>(mesh);
    MeshRenderer& r = child.AddComponent<MeshRenderer>();
    r.castShadows = false;
    r.receiveShadows = false;
    if (visionMaterial) {
        // Each child gets its own copy because ApplyStrength writes to its colour; on a shared
        // material that would recolour everything using it. Without visionMaterial none is set,
        // and ApplyStrength passes the child over.
        auto copy = std::make_shared<Material>(*visionMaterial);
        copy->color = color;
        r.sharedMaterial = std::move(copy);
    }
    renderer = r;
    return child;
}

void EnemyVisionVisualizerMesh::Start() {
    enemySearcher = gameObject().GetComponent<EnemySearcher>();
    visionConeObj = CreateChild("VisionCone", visionColor, coneFilter, coneRenderer, coneMesh);
    closeCircleObj = CreateChild("CloseRangeCircle", closeColor, circleFilter, circleRenderer, circleMesh);
    closeRimObj = CreateChild("CloseRangeRim", rimColor, rimFilter, rimRenderer, rimMesh);
    // Has to come after the children exist, as it reaches them through their handles.
    SetVisionVisible(false);
}

void EnemyVisionVisualizerMesh::Update() {
    const EnemySearcher* searcher = enemySearcher.Get();
    if (!searcher) return;
    // A ring of gears each rebuilding three meshes a frame, shown or not, is a
    // cost the frame loop feels; the settings rarely change, so follow them.
    const ShapeSettings wanted{searcher->viewDistance, searcher->endAngle, searcher->closeDetectionRadius, rimWidth,
                               segments};
    if (built_ != wanted) {
        if (coneMesh) BuildCone(*coneMesh, wanted.viewDistance, wanted.endAngle, wanted.segments);
        if (circleMesh) BuildCircle(*circleMesh, wanted.closeRadius, wanted.segments);
        if (rimMesh) {
            // A close radius of 2 and a rim of 0.1 give a ring from 1.9 to 2. A rim wider than the
            // radius is held at 0 and fills the disc. The final 0 asks for an unbroken ring.
            BuildRing(*rimMesh, std::max(wanted.closeRadius - wanted.rimWidth, 0.0f), wanted.closeRadius,
                      wanted.segments, 0);
        }
        built_ = wanted;
    }
    if (IsVisionVisible()) PlaceOnGround();
    // Zero means no timed show is running, so shapes shown by SetVisionVisible(true) alone stay
    // until they are hidden.
    if (showLeft_ <= 0.0f) return;
    showLeft_ -= time().deltaTime;
    if (showLeft_ <= 0.0f) {
        SetVisionVisible(false);
        // Returns here because SetVisionVisible has already put the colours back to full strength
        // for the next show.
        return;
    }
    ApplyStrength(VisionStrength());
}

// Only while shown: moving the hidden shapes every frame would mark the scene
// as moved between every pair of physics queries.
void EnemyVisionVisualizerMesh::PlaceOnGround() {
    // Without a ground height the children keep the local offset from CreateChild; with one, the
    // world position set below replaces it.
    if (!groundHeight) return;
    const glm::vec3 at = transform().position();
    for (const Handle<GameObject>& handle : {visionConeObj, closeCircleObj, closeRimObj}) {
        if (GameObject* child = handle.Get()) child->transform().SetPosition({at.x, *groundHeight, at.z});
    }
}

void EnemyVisionVisualizerMesh::ShowFor(float seconds, float fadeSeconds) {
    // Must come before the two times are set, because SetVisionVisible resets showLeft_ to 0.
    SetVisionVisible(true);
    showLeft_ = std::max(seconds, 0.0f);
    // A fade cannot outlast the show: 3 s asked for in a show of 2 s becomes 2, and fading starts
    // at once.
    fadeTime_ = std::clamp(fadeSeconds, 0.0f, showLeft_);
    if (showLeft_ <= 0.0f) SetVisionVisible(false);
}

float EnemyVisionVisualizerMesh::VisionStrength() const {
    if (showLeft_ <= 0.0f || fadeTime_ <= 0.0f || showLeft_ >= fadeTime_) return 1.0f;
    // With a fade of 0.5 s the strength stays 1 until 0.5 s are left, and is 0.25 / 0.5 = 0.5 when
    // 0.25 s are left. The test above also keeps a zero fade from dividing.
    return showLeft_ / fadeTime_;
}

void EnemyVisionVisualizerMesh::ApplyStrength(float strength) {
    const auto fade = [strength](const Handle<MeshRenderer>& renderer, Color color) {
        MeshRenderer* r = renderer.Get();
        if (!r || !r->sharedMaterial) return;
        // Scales the configured alpha, not the one in the material, so that repeated calls do not
        // multiply up and a strength of 1 restores the colour exactly.
        r->sharedMaterial->color = Color{color.r, color.g, color.b, color.a * strength};
    };
    fade(coneRenderer, visionColor);
    fade(circleRenderer, closeColor);
    fade(rimRenderer, rimColor);
}

void EnemyVisionVisualizerMesh::SetVisionVisible(bool isVisible) {
    // Any direct show or hide cancels a running countdown, which could otherwise hide the shapes
    // later.
    showLeft_ = 0.0f;
    ApplyStrength(1.0f);
    if (GameObject* cone = visionConeObj.Get()) cone->SetActive(isVisible);
    if (GameObject* circle = closeCircleObj.Get()) circle->SetActive(isVisible);
    if (GameObject* rim = closeRimObj.Get()) rim->SetActive(isVisible);
    // The shapes are not moved while hidden, so they are placed at once rather than appearing at
    // an old height until the next Update.
    if (isVisible) PlaceOnGround();
}

bool EnemyVisionVisualizerMesh::IsVisionVisible() const {
    // The cone answers for all three, since SetVisionVisible switches them together; before Start
    // there is no cone and the answer is false.
    const GameObject* cone = visionConeObj.Get();
    return cone && cone->activeSelf();
}

}  // namespace gw
