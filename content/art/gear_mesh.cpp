// Gear bodies, their symbols and the main gear's turning arm.
#include "content/art/gear_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "content/art/mesh_kit.h"

namespace gw {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
// Round parts are a few dozen pixels across on screen: with 16 sides a hub
// strays from its circle by a third of a pixel, and the vertex work of forty
// gears is a large part of a frame.
constexpr int kRoundSegments = 16;
constexpr int kTurningPartSegments = 48;
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Tooth tips as fractions of the pitch angle: the plain one slopes its flanks
// so teeth read as teeth rather than battlements.
constexpr float kPlainTip = 0.19f;
constexpr float kPointedTip = 0.07f;
constexpr float kBlockyTip = 0.27f;

glm::vec3 Flat(glm::vec2 p, float y) { return {p.x, y, p.y}; }
glm::vec2 Around(float angle, float radius) { return {radius * std::cos(angle), radius * std::sin(angle)}; }
glm::vec3 Radial(glm::vec2 p) { return glm::normalize(glm::vec3(p.x, 0.0f, p.y)); }
float AngleOf(glm::vec2 p) {
    const float a = std::atan2(p.y, p.x);
    return a < 0.0f ? a + kTau : a;
}

// The body's silhouette, tooth by tooth, going up from angle 0.
// `smooth[k]` says whether the edge from point k to k + 1 is part of a
// circle (shaded round) or a flank (shaded flat).
struct Profile {
    std::vector<glm::vec2> points;
    std::vector<bool> smooth;
};

Profile ToothProfile(const GearShape& shape) {
    Profile profile;
    const int teeth = std::max(shape.toothCount, 3);
    const float pitch = kTau / static_cast<float>(teeth);
    const float root = shape.rootRadius();
    const float tip = shape.outerRadius;
    const float tipHalf = std::clamp(shape.tipHalfWidth, 0.02f, kGearRootHalfWidth);
    for (int i = 0; i < teeth; ++i) {
        const float centre = pitch * (static_cast<float>(i) + 0.5f);
        // A tip, and the root between two teeth, are a fraction of a pixel short of their arcs, so each is one
        // edge.
        const float corners[4][2] = {
            {centre - pitch * kGearRootHalfWidth, root},
            {centre - pitch * tipHalf, tip},
            {centre + pitch * tipHalf, tip},
            {centre + pitch * kGearRootHalfWidth, root},
        };
        for (const auto& c : corners) profile.points.push_back(Around(c[0], c[1]));
        profile.smooth.insert(profile.smooth.end(), {false, true, false, true});
    }
    return profile;
}

glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    return glm::normalize(glm::vec2(d.y, -d.x));  // outward: the profile runs counter-clockwise in (x, z)
}

// The profile moved inwards by `by`, corner by corner, keeping edges parallel.
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& points, float by) {
    std::vector<glm::vec2> out;
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
        const glm::vec2 n1 = EdgeNormal(points[(k + n - 1) % n], points[k]);
        const glm::vec2 n2 = EdgeNormal(points[k], points[(k + 1) % n]);
        const glm::vec2 miter = glm::normalize(n1 + n2);
        out.push_back(points[k] - miter * (by / glm::dot(miter, n1)));
    }
    return out;
}

// Symbols in a unit square (x, z in -1..1), top towards +z.
Outline Bolt() {
    return {{0.3f, 0.95f}, {-0.62f, -0.14f}, {-0.06f, -0.14f}, {-0.3f, -0.95f}, {0.62f, 0.18f}, {0.06f, 0.18f}};
}

Outline Chevron(float apex) {
    const float wing = 0.7f;
    const float drop = 0.45f;
    const float bar = 0.3f;
    return {{0.0f, apex},       {-wing, apex - drop},      {-wing, apex - drop - bar},
            {0.0f, apex - bar}, {wing, apex - drop - bar}, {wing, apex - drop}};
}

Outline Star(int points, float outer, float inner) {
    Outline out;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = kTau * 0.25f + kTau * static_cast<float>(i) / static_cast<float>(points * 2);
        out.push_back(Around(angle, i % 2 == 0 ? outer : inner));
    }
    return out;
}

std::vector<Outline> SymbolOutlines(GearSymbol symbol) {
    switch (symbol) {
        case GearSymbol::Crown: {
            // A band under the points, and a jewel on each point, so it cannot pass for a zigzag.
            std::vector<Outline> crown = {
                {{-0.75f, -0.78f}, {0.75f, -0.78f}, {0.75f, -0.56f}, {-0.75f, -0.56f}},
                {{-0.75f, -0.44f},
                 {0.75f, -0.44f},
                 {0.88f, 0.5f},
                 {0.42f, 0.02f},
                 {0.0f, 0.64f},
                 {-0.42f, 0.02f},
                 {-0.88f, 0.5f}},
            };
            for (const glm::vec2 jewel : {glm::vec2(-0.88f, 0.66f), glm::vec2(0.0f, 0.82f), glm::vec2(0.88f, 0.66f)}) {
                Outline dot = Star(4, 0.15f, 0.15f);
                for (glm::vec2& p : dot) p += jewel;
                crown.push_back(dot);
            }
            return crown;
        }
        case GearSymbol::Sword:
            return {{{0.0f, 1.0f},
                     {-0.2f, 0.74f},
                     {-0.2f, -0.18f},
                     {-0.6f, -0.18f},
                     {-0.6f, -0.4f},
                     {-0.12f, -0.4f},
                     {-0.12f, -0.72f},
                     {-0.24f, -0.72f},
                     {-0.24f, -0.98f},
                     {0.24f, -0.98f},
                     {0.24f, -0.72f},
                     {0.12f, -0.72f},
                     {0.12f, -0.4f},
                     {0.6f, -0.4f},
                     {0.6f, -0.18f},
                     {0.2f, -0.18f},
                     {0.2f, 0.74f}}};
        case GearSymbol::Arrow:
            return {{{0.0f, 0.98f},
                     {-0.6f, 0.3f},
                     {-0.2f, 0.3f},
                     {-0.2f, -0.45f},
                     {-0.5f, -0.75f},
                     {-0.5f, -0.98f},
                     {0.0f, -0.6f},
                     {0.5f, -0.98f},
                     {0.5f, -0.75f},
                     {0.2f, -0.45f},
                     {0.2f, 0.3f},
                     {0.6f, 0.3f}}};
        case GearSymbol::Burst:
            return {Star(8, 1.0f, 0.45f)};
        case GearSymbol::Bolt:
            return {Bolt()};
        case GearSymbol::Cross:
            return {{{0.3f, 0.85f},
                     {-0.3f, 0.85f},
                     {-0.3f, 0.3f},
                     {-0.85f, 0.3f},
                     {-0.85f, -0.3f},
                     {-0.3f, -0.3f},
                     {-0.3f, -0.85f},
                     {0.3f, -0.85f},
                     {0.3f, -0.3f},
                     {0.85f, -0.3f},
                     {0.85f, 0.3f},
                     {0.3f, 0.3f}}};
        case GearSymbol::BoltInRing: {
            Outline bolt = Bolt();
            for (glm::vec2& p : bolt) p *= 0.62f;
            return {bolt};  // the ring around it is a band, added by the caller
        }
        case GearSymbol::DoubleChevron:
            return {Chevron(0.78f), Chevron(0.03f)};
        case GearSymbol::None:
            break;
    }
    return {};
}

void AddSymbol(MeshWriter& writer, const GearShape& shape, float hubTopRadius) {
    std::vector<Outline> outlines = SymbolOutlines(shape.symbol);
    const bool ringed = shape.symbol == GearSymbol::BoltInRing;
    // Fit the symbol's farthest corner just inside the hub's flat top.
    float extent = ringed ? 1.0f : 0.0f;
    for (const Outline& outline : outlines) {
        for (const glm::vec2 p : outline) extent = std::max(extent, glm::length(p));
    }
    if (extent <= 0.0f) return;
    const float scale = hubTopRadius * 0.92f / extent;
    const Color light = Tint(shape.body, kWhite, 0.8f);
    for (Outline& outline : outlines) {
        for (glm::vec2& p : outline) p *= scale;
        writer.Prism(outline, shape.bodyTop(), shape.top(), Shade(light, 0.85f), light);
    }
    if (ringed) writer.Band(scale * 0.8f, scale, shape.bodyTop(), shape.top(), kRoundSegments, light);
}

}  // namespace

GearShape GearShapeFor(const std::string& title) {
    struct Kind {
        int teeth;
        float tipHalfWidth;
        GearSymbol symbol;
        Color body;
    };
    // Same outer radius for every kind but the main gear; tooth counts stay
    // near the main gear's pitch so neighbours look as if they mesh. No two
    // kinds share a count and a tooth shape: the outline tells them apart
    // where the colour cannot.
    static const std::map<std::string, Kind> kinds = {
        {"meleeGear", {12, kBlockyTip, GearSymbol::Sword, {0.85f, 0.30f, 0.25f, 1}}},
        {"rangeGear", {14, kPointedTip, GearSymbol::Arrow, {0.30f, 0.60f, 0.90f, 1}}},
        {"areaGear", {13, kPlainTip, GearSymbol::Burst, {0.90f, 0.50f, 0.15f, 1}}},
        {"teslaGear", {13, kBlockyTip, GearSymbol::Bolt, {0.55f, 0.45f, 0.95f, 1}}},
        {"healerGear", {14, kBlockyTip, GearSymbol::Cross, {0.35f, 0.85f, 0.45f, 1}}},
        {"energyGear", {12, kPointedTip, GearSymbol::BoltInRing, {0.95f, 0.90f, 0.35f, 1}}},
        {"multiplierGear", {12, kPlainTip, GearSymbol::DoubleChevron, {0.80f, 0.80f, 0.85f, 1}}},
    };
    GearShape shape;
    if (title == "mainGear") {
        shape.outerRadius = 0.75f;
        shape.toothCount = 16;
        shape.toothDepth = 0.16f;
        shape.symbol = GearSymbol::Crown;
        shape.body = {0.95f, 0.74f, 0.20f, 1};
        return shape;
    }
    if (auto it = kinds.find(title); it != kinds.end()) {
        shape.toothCount = it->second.teeth;
        shape.tipHalfWidth = it->second.tipHalfWidth;
        shape.symbol = it->second.symbol;
        shape.body = it->second.body;
    }
    return shape;
}

std::shared_ptr<Mesh> BuildGearMesh(const GearShape& shape) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Gear";
    MeshWriter writer(*mesh);

    const Color body = shape.body;
    const Color edge = Tint(body, kWhite, 0.25f);  // the chamfer catches the light
    const Color groove = Shade(body, 0.7f);
    const Color hub = Shade(body, 0.55f);

    const float bottom = -shape.top();
    const float chamferFoot = shape.bodyTop() - shape.bevel;
    const Profile profile = ToothProfile(shape);
    const std::vector<glm::vec2>& outline = profile.points;
    const std::vector<glm::vec2> inset = Inset(outline, shape.bevel);
    const std::size_t n = outline.size();

    // Sides and chamfer, edge by edge: flanks get their own flat normal.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t next = (k + 1) % n;
        const glm::vec2 a = outline[k];
        const glm::vec2 b = outline[next];
        const glm::vec2 flat = EdgeNormal(a, b);
        const glm::vec3 na = profile.smooth[k] ? Radial(a) : glm::vec3(flat.x, 0.0f, flat.y);
        const glm::vec3 nb = profile.smooth[k] ? Radial(b) : glm::vec3(flat.x, 0.0f, flat.y);
        writer.Quad(writer.Vertex(Flat(a, bottom), na, body), writer.Vertex(Flat(b, bottom), nb, body),
                    writer.Vertex(Flat(b, chamferFoot), nb, body), writer.Vertex(Flat(a, chamferFoot), na, body));
        writer.Quad(writer.Vertex(Flat(a, chamferFoot), na + kUp, edge),
                    writer.Vertex(Flat(b, chamferFoot), nb + kUp, edge),
                    writer.Vertex(Flat(inset[next], shape.bodyTop()), nb + kUp, edge),
                    writer.Vertex(Flat(inset[k], shape.bodyTop()), na + kUp, edge));
    }

    // No underside: a gear rests on the ground or is held above it, and every
    // camera looks down, so a bottom face would only cost vertex work.

    // Rim top, stitched from the toothed edge to a circle with a point under each tooth root corner (no
    // stitched triangle folds over a flank then), and the rim's inner wall.
    std::vector<float> rimAngles;
    std::vector<float> innerAngles;
    std::vector<glm::vec2> rimInner;
    for (std::size_t k = 0; k < n; ++k) {
        rimAngles.push_back(AngleOf(inset[k]));
        if (glm::length(outline[k]) > shape.rootRadius() + 1e-4f) continue;  // a tip corner
        innerAngles.push_back(rimAngles.back());
        rimInner.push_back(Around(rimAngles.back(), shape.rimInnerRadius()));
    }
    std::vector<float> roundAngles;
    std::vector<glm::vec2> hubRing;
    std::vector<glm::vec2> hubTopRing;
    const float hubTopRadius = shape.hubRadius() - shape.bevel;
    for (int j = 0; j < kRoundSegments; ++j) {
        roundAngles.push_back(kTau * static_cast<float>(j) / static_cast<float>(kRoundSegments));
        hubRing.push_back(Around(roundAngles.back(), shape.hubRadius()));
        hubTopRing.push_back(Around(roundAngles.back(), hubTopRadius));
    }
    std::vector<std::uint32_t> rimOuterTop;
    std::vector<std::uint32_t> rimInnerTop;
    for (const glm::vec2 p : inset) rimOuterTop.push_back(writer.Vertex(Flat(p, shape.bodyTop()), kUp, body));
    for (const glm::vec2 p : rimInner) rimInnerTop.push_back(writer.Vertex(Flat(p, shape.bodyTop()), kUp, body));
    writer.Stitch(rimOuterTop, rimAngles, rimInnerTop, innerAngles);

    std::vector<std::uint32_t> wallTop;
    std::vector<std::uint32_t> wallFoot;
    for (const glm::vec2 p : rimInner) {
        wallTop.push_back(writer.Vertex(Flat(p, shape.bodyTop()), -Radial(p), groove));
        wallFoot.push_back(writer.Vertex(Flat(p, shape.grooveTop()), -Radial(p), groove));
    }
    for (std::size_t k = 0; k < rimInner.size(); ++k) {
        const std::size_t next = (k + 1) % rimInner.size();
        writer.Quad(wallTop[k], wallTop[next], wallFoot[next], wallFoot[k]);
    }

    // Groove floor, then the hub rising out of it with a rounded edge.
    std::vector<std::uint32_t> floorOuter;
    std::vector<std::uint32_t> floorInner;
    for (const glm::vec2 p : rimInner) floorOuter.push_back(writer.Vertex(Flat(p, shape.grooveTop()), kUp, groove));
    for (const glm::vec2 p : hubRing) floorInner.push_back(writer.Vertex(Flat(p, shape.grooveTop()), kUp, groove));
    writer.Stitch(floorOuter, innerAngles, floorInner, roundAngles);

    const auto segments = static_cast<std::size_t>(kRoundSegments);
    const float hubShoulder = shape.bodyTop() - shape.bevel;
    for (std::size_t j = 0; j < segments; ++j) {
        const std::size_t next = (j + 1) % segments;
        const glm::vec3 na = Radial(hubRing[j]);
        const glm::vec3 nb = Radial(hubRing[next]);
        writer.Quad(writer.Vertex(Flat(hubRing[j], shape.grooveTop()), na, hub),
                    writer.Vertex(Flat(hubRing[next], shape.grooveTop()), nb, hub),
                    writer.Vertex(Flat(hubRing[next], hubShoulder), nb, hub),
                    writer.Vertex(Flat(hubRing[j], hubShoulder), na, hub));
        writer.Quad(writer.Vertex(Flat(hubRing[j], hubShoulder), na + kUp, hub),
                    writer.Vertex(Flat(hubRing[next], hubShoulder), nb + kUp, hub),
                    writer.Vertex(Flat(hubTopRing[next], shape.bodyTop()), nb + kUp, hub),
                    writer.Vertex(Flat(hubTopRing[j], shape.bodyTop()), na + kUp, hub));
    }
    const std::uint32_t hubCentre = writer.Vertex({0.0f, shape.bodyTop(), 0.0f}, kUp, hub);
    const auto hubFirst = static_cast<std::uint32_t>(mesh->vertices.size());
    for (const glm::vec2 p : hubTopRing) writer.Vertex(Flat(p, shape.bodyTop()), kUp, hub);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kRoundSegments); ++j) {
        writer.Triangle(hubCentre, hubFirst + j, hubFirst + (j + 1) % static_cast<std::uint32_t>(kRoundSegments));
    }

    AddSymbol(writer, shape, hubTopRadius);
    // Smooth walls and stitched rings repeat vertices edge by edge.
    WeldEqualVertices(*mesh);
    return mesh;
}

TurningPartShape TurningPartFor(const GearShape& gear, float reach) {
    TurningPartShape part;
    // A hair of clearance on every side so nothing shares a face with the gear.
    part.collarInner = gear.hubRadius() + 0.005f;
    part.collarOuter = gear.rimInnerRadius() - 0.005f;
    part.collarBottom = gear.grooveTop() + 0.002f;
    part.bottom = gear.top() + 0.01f;
    part.top = part.bottom + 0.08f;
    part.reach = reach;
    part.counterweightReach = gear.outerRadius - 0.07f;
    return part;
}

std::shared_ptr<Mesh> BuildTurningPart(const TurningPartShape& shape) {
    auto mesh = std::make_shared<Mesh>();
    BuildTurningPartInto(shape, *mesh);
    return mesh;
}

void BuildTurningPartInto(const TurningPartShape& shape, Mesh& mesh) {
    mesh.name = "TurningPart";
    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.colors.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    MeshWriter writer(mesh);
    const Color face = shape.color;
    const Color side = Shade(shape.color, 0.75f);

    writer.Band(shape.collarInner, shape.collarOuter, shape.collarBottom, shape.top, kTurningPartSegments,
                Shade(shape.color, 0.8f));

    const float w = shape.armWidth * 0.5f;
    const float root = (shape.collarInner + shape.collarOuter) * 0.5f;
    const float end = shape.reach;
    const float bar = shape.armWidth * 0.8f;         // the hook's own thickness
    const float inner = w + shape.hookLength - bar;  // x of the hook's inside face
    const float corner = 0.05f;
    const glm::vec2 arm[] = {
        {-w, root},
        {w, root},
        {w, end - bar},
        {inner, end - bar},
        {inner, end - shape.hookDrop},
        {w + shape.hookLength, end - shape.hookDrop - 0.06f},  // the claw's point
        {w + shape.hookLength, end - corner},
        {w + shape.hookLength - corner, end},
        {-w + corner, end},
        {-w, end - corner},
    };
    writer.Prism(arm, shape.bottom, shape.top, side, face);

    // A stub the other way so the turning part reads as balanced, not bolted on.
    const float stub = shape.armWidth * 0.85f;
    const glm::vec2 counterweight[] = {{-stub, -root},
                                       {stub, -root},
                                       {stub * 1.2f, -shape.counterweightReach + corner},
                                       {stub * 1.2f - corner, -shape.counterweightReach},
                                       {-stub * 1.2f + corner, -shape.counterweightReach},
                                       {-stub * 1.2f, -shape.counterweightReach + corner}};
    writer.Prism(counterweight, shape.bottom, shape.top, side, face);
    mesh.MarkChanged();
}

}  // namespace gw
