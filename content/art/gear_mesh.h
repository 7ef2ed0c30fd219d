// Generated gears: a toothed body with a hub and its kind's symbol, and the main gear's turning arm.
#pragma once

#include <memory>
#include <string>

#include "platform/base/color.h"
#include "platform/render/mesh.h"

namespace gw {

// A tooth's root half-width as a fraction of the pitch angle; tips are narrower.
inline constexpr float kGearRootHalfWidth = 0.3f;

enum class GearSymbol { None, Crown, Sword, Arrow, Burst, Bolt, Cross, BoltInRing, DoubleChevron };

// Sizes in world units. Levels from the bottom: the body's top edge is
// chamfered by `bevel`, the groove between rim and hub sits lower, and the
// symbol stands `symbolRelief` above the body, so the whole gear is
// `thickness` tall.
struct GearShape {
    float outerRadius = 0.6f;  // tooth tips
    int toothCount = 12;
    float toothDepth = 0.15f;    // tip to root
    float tipHalfWidth = 0.19f;  // of a tooth's tip, as a fraction of the pitch angle
    float thickness = 0.3f;
    float bevel = 0.02f;
    float rimWidth = 0.07f;     // solid ring inside the tooth roots
    float grooveWidth = 0.04f;  // sunken ring between rim and hub
    float grooveDepth = 0.04f;
    float symbolRelief = 0.03f;
    GearSymbol symbol = GearSymbol::None;
    Color body{0.7f, 0.7f, 0.7f, 1.0f};

    float rootRadius() const { return outerRadius - toothDepth; }
    float rimInnerRadius() const { return rootRadius() - rimWidth; }
    float hubRadius() const { return rimInnerRadius() - grooveWidth; }
    float top() const { return thickness * 0.5f; }  // the symbol's top face
    float bodyTop() const { return top() - symbolRelief; }
    float grooveTop() const { return bodyTop() - grooveDepth; }
};

// The look of a gear kind by its content title; an unknown title gets a
// plain grey gear of the ordinary size.
GearShape GearShapeFor(const std::string& title);

// Centred on the origin, lying flat: the axis is y, the symbol reads upright
// with its top towards +z. Vertex colours carry the body colour, a darker
// hub and a light symbol; the material colour tints all of them.
std::shared_ptr<Mesh> BuildGearMesh(const GearShape& shape);

// The arm the main gear turns: a collar sitting in the gear's groove and an
// arm along +z ending in a hook that reaches `reach` from the axis and bends
// towards +x, the way a turn of positive yaw sweeps it. It rides just above
// the gear's top, so it passes over gears of the same height.
struct TurningPartShape {
    float collarInner = 0.47f;
    float collarOuter = 0.52f;
    float bottom = 0.16f;  // the arm's underside
    float top = 0.24f;
    float collarBottom = 0.08f;
    float reach = 1.5f;
    float armWidth = 0.18f;
    float hookLength = 0.45f;  // sideways, past the arm
    float hookDrop = 0.34f;    // how far the hook's claw comes back down the arm
    float counterweightReach = 0.68f;
    Color color{0.42f, 0.44f, 0.50f, 1.0f};
};

// Fits the collar into the gear's groove and lays the arm over the gear's top.
TurningPartShape TurningPartFor(const GearShape& gear, float reach);
std::shared_ptr<Mesh> BuildTurningPart(const TurningPartShape& shape);
// The same into an existing mesh, replacing what it held; its arrays keep their room, so rebuilding
// one of the same shape at another reach allocates nothing.
void BuildTurningPartInto(const TurningPartShape& shape, Mesh& mesh);

}  // namespace gw
