// Enemy bodies built from tapered blocks and pyramids.
#include "content/art/enemy_mesh.h"

#include <vector>

#include "content/art/mesh_kit.h"

namespace gw {
namespace {

// Models each enemy kind from flat-sided blocks and four-sided spikes, and supplies its colours
// and body size. BuildEnemyMesh picks the palette, passes a writer on a new mesh to the function
// for that build, and merges shared corners at the end. Those functions append pieces through
// Part, Pair and SpikePair, the last two adding a mirror image across x = 0. Bodies stand on y = 0
// and face +z, where their eyes are. EnemyBuildFor turns a content title into a build.
void Part(MeshWriter& writer, const BlockShape& shape, Color color) {
    glm::vec3 corners[8];
    BlockCorners(shape, corners);
    writer.Block(corners, color);
}

// Both sides of the body: the shape as given and mirrored across x = 0.
void Pair(MeshWriter& writer, BlockShape shape, Color color) {
    Part(writer, shape, color);
    // `shape` is a copy, so the caller's is untouched. A mite's leg at x = 0.19 with its top
    // shifted by -0.06 becomes one at -0.19 shifted by 0.06, so both lean inward. Pitch stays, as
    // a forward tilt is the same on both sides. Mirroring the shape rather than its finished
    // corners keeps the corner order, and so the way the faces point. A new sideways field in
    // BlockShape would need flipping here too.
    shape.base.x = -shape.base.x;
    shape.topShift.x = -shape.topShift.x;
    shape.yawDegrees = -shape.yawDegrees;
    Part(writer, shape, color);
}

// A four-sided spike from a square base around `base`, mirrored across x = 0.
void SpikePair(MeshWriter& writer, glm::vec3 base, float half, glm::vec3 apex, Color color) {
    // `apex` is a point in body space, not an offset from `base`, and `half` is half the base's
    // side, so 0.05 gives a spike 0.1 wide.
    for (const float side : {1.0f, -1.0f}) {
        const glm::vec3 b(base.x * side, base.y, base.z);
        // The corners go round the mirrored centre in the same order on both sides; multiplying
        // each corner's x by `side` would reverse the order and turn the faces inside out.
        writer.Pyramid({b + glm::vec3(-half, 0, -half), b + glm::vec3(half, 0, -half), b + glm::vec3(half, 0, half),
                        b + glm::vec3(-half, 0, half)},
                       {apex.x * side, apex.y, apex.z}, color);
    }
}

// Pieces overlap slightly so that no gap shows at the joints: the legs end at 0.2 and the torso
// starts at 0.18, then ends at 0.62 with the head starting at 0.6.
void Grunt(MeshWriter& w, const EnemyColors& c) {
    Pair(w, {.base = {0.13f, 0.0f, 0.0f}, .size = {0.17f, 0.2f, 0.2f}}, c.dark);
    Part(w, {.base = {0.0f, 0.18f, 0.0f}, .size = {0.5f, 0.44f, 0.4f}, .topScale = {1.12f, 1.0f}}, c.skin);
    // Its front lies at z = 0.21 against the torso's 0.2. If the two were level, the faces would
    // fight for the same depth.
    Part(w, {.base = {0.0f, 0.24f, 0.19f}, .size = {0.3f, 0.24f, 0.04f}}, Tint(c.skin, c.bone, 0.45f));  // belly
    Pair(w, {.base = {0.34f, 0.24f, 0.02f}, .size = {0.14f, 0.34f, 0.16f}, .topScale = {1.1f, 1.1f}},
         Shade(c.skin, 0.85f));
    Part(w, {.base = {0.0f, 0.6f, 0.03f}, .size = {0.42f, 0.3f, 0.36f}, .topScale = {0.9f, 0.85f}}, c.skin);
    SpikePair(w, {0.13f, 0.89f, 0.0f}, 0.05f, {0.24f, 1.06f, -0.03f}, c.bone);       // little horns
    Part(w, {.base = {0.0f, 0.8f, 0.18f}, .size = {0.36f, 0.045f, 0.06f}}, c.dark);  // brow
    Pair(w, {.base = {0.1f, 0.71f, 0.21f}, .size = {0.1f, 0.08f, 0.055f}}, c.eye);
}

void Runner(MeshWriter& w, const EnemyColors& c) {
    // Mid-stride: one leg planted forward, one pushing off behind.
    Part(w, {.base = {0.08f, 0.0f, 0.07f}, .size = {0.09f, 0.34f, 0.11f}, .topShift = {0.0f, -0.06f}}, c.dark);
    Part(w, {.base = {-0.08f, 0.0f, -0.1f}, .size = {0.09f, 0.34f, 0.11f}, .topShift = {0.0f, 0.1f}}, c.dark);
    // A positive pitch tips the top toward +z. At 28 degrees the 0.32 tall torso leans about 0.15
    // forward, which is why the head is centred at z = 0.17.
    Part(w,
         {.base = {0.0f, 0.3f, 0.0f}, .size = {0.26f, 0.32f, 0.2f}, .topScale = {1.15f, 1.0f}, .pitchDegrees = 28.0f},
         c.skin);
    Pair(w, {.base = {0.17f, 0.3f, -0.12f}, .size = {0.07f, 0.22f, 0.08f}, .pitchDegrees = 30.0f},
         Shade(c.skin, 0.85f));
    Part(w,
         {.base = {0.0f, 0.55f, 0.17f}, .size = {0.24f, 0.2f, 0.3f}, .topScale = {0.85f, 0.8f}, .pitchDegrees = 10.0f},
         c.skin);
    SpikePair(w, {0.07f, 0.73f, 0.1f}, 0.03f, {0.1f, 0.82f, -0.12f}, c.dark);  // ears swept back
    // Written directly because SpikePair lays its base flat and makes two. Here the base stands
    // upright at the back of the body and the point trails behind and below it.
    w.Pyramid({{-0.05f, 0.36f, -0.06f}, {0.05f, 0.36f, -0.06f}, {0.05f, 0.44f, -0.06f}, {-0.05f, 0.44f, -0.06f}},
              {0.0f, 0.32f, -0.36f}, c.dark);  // tail
    Pair(w, {.base = {0.06f, 0.62f, 0.315f}, .size = {0.075f, 0.065f, 0.06f}}, c.eye);
}

// Juggernaut builds on this body, so a change here shows there too, and its crest and spines are
// placed against these numbers.
void Brute(MeshWriter& w, const EnemyColors& c) {
    Pair(w, {.base = {0.2f, 0.0f, 0.0f}, .size = {0.24f, 0.32f, 0.26f}}, c.dark);
    Part(w, {.base = {0.0f, 0.28f, 0.0f}, .size = {0.55f, 0.14f, 0.4f}}, c.dark);
    // Widens from 0.6 at the waist to 0.93 at the shoulders, while the front moves from z = 0.22
    // out to about 0.29.
    Part(w,
         {.base = {0.0f, 0.38f, 0.0f},
          .size = {0.6f, 0.55f, 0.44f},
          .topScale = {1.55f, 1.15f},
          .topShift = {0.0f, 0.04f}},
         c.skin);
    // The top shift follows the torso's sloping front, keeping the plate about 0.025 proud over
    // its whole height.
    Part(w, {.base = {0.0f, 0.44f, 0.235f}, .size = {0.34f, 0.28f, 0.04f}, .topShift = {0.0f, 0.035f}},
         Tint(c.skin, c.bone, 0.35f));  // belly
    Pair(w, {.base = {0.46f, 0.8f, 0.0f}, .size = {0.28f, 0.22f, 0.42f}, .topScale = {0.75f, 0.8f}},
         c.bone);  // shoulder plates
    Pair(w, {.base = {0.47f, 0.24f, 0.05f}, .size = {0.2f, 0.6f, 0.22f}, .topScale = {1.2f, 1.1f}}, c.skin);
    Pair(w, {.base = {0.47f, 0.1f, 0.07f}, .size = {0.26f, 0.2f, 0.26f}}, c.dark);  // fists
    // Head low between the shoulders and pushed forward: the hunch is what makes it read heavy.
    Part(w, {.base = {0.0f, 0.88f, 0.2f}, .size = {0.32f, 0.26f, 0.3f}, .topScale = {0.9f, 0.85f}}, c.skin);
    Part(w, {.base = {0.0f, 0.84f, 0.25f}, .size = {0.28f, 0.1f, 0.22f}}, Shade(c.skin, 0.8f));  // jaw
    SpikePair(w, {0.1f, 0.93f, 0.33f}, 0.025f, {0.12f, 1.02f, 0.36f}, c.bone);                   // tusks
    Part(w, {.base = {0.0f, 1.05f, 0.32f}, .size = {0.3f, 0.05f, 0.06f}}, c.dark);               // brow
    Pair(w, {.base = {0.08f, 0.98f, 0.36f}, .size = {0.08f, 0.06f, 0.06f}}, c.eye);
}

void Spitter(MeshWriter& w, const EnemyColors& c) {
    // Squat on four short legs, an acid sac on its back and a mortar tube above it: it lobs, it does not close in.
    Pair(w, {.base = {0.16f, 0.0f, 0.08f}, .size = {0.1f, 0.2f, 0.12f}}, c.dark);
    Pair(w, {.base = {0.16f, 0.0f, -0.16f}, .size = {0.1f, 0.2f, 0.12f}}, c.dark);
    Part(w, {.base = {0.0f, 0.18f, 0.0f}, .size = {0.44f, 0.28f, 0.44f}, .topScale = {0.9f, 0.9f}}, c.skin);
    Part(w, {.base = {0.0f, 0.44f, -0.1f}, .size = {0.38f, 0.28f, 0.34f}, .topScale = {0.7f, 0.7f}}, c.bone);  // sac
    // The tube, flaring from 0.12 to about 0.16 at its mouth. It starts at 0.7, just inside the
    // sac, which ends at 0.72.
    Part(w, {.base = {0.0f, 0.7f, -0.12f}, .size = {0.12f, 0.26f, 0.12f}, .topScale = {1.35f, 1.35f}}, c.dark);
    Part(w, {.base = {0.0f, 0.3f, 0.14f}, .size = {0.16f, 0.26f, 0.14f}, .pitchDegrees = 25.0f}, c.skin);  // neck
    Part(w, {.base = {0.0f, 0.5f, 0.2f}, .size = {0.26f, 0.2f, 0.2f}, .topScale = {0.85f, 0.85f}}, c.skin);
    Pair(w, {.base = {0.07f, 0.57f, 0.31f}, .size = {0.07f, 0.06f, 0.05f}}, c.eye);
}

void Mite(MeshWriter& w, const EnemyColors& c) {
    // Small and low, six legs: one is nothing, a crowd of them is the danger.
    for (const float z : {0.1f, -0.02f, -0.14f}) {
        // Three positions along the body, each a mirrored pair, make the six legs.
        Pair(w, {.base = {0.19f, 0.0f, z}, .size = {0.05f, 0.12f, 0.05f}, .topShift = {-0.06f, 0.0f}}, c.dark);
    }
    Part(w, {.base = {0.0f, 0.08f, -0.02f}, .size = {0.3f, 0.16f, 0.34f}, .topScale = {0.75f, 0.8f}}, c.skin);
    Part(w, {.base = {0.0f, 0.16f, 0.15f}, .size = {0.16f, 0.14f, 0.12f}}, c.dark);
    SpikePair(w, {0.04f, 0.3f, 0.17f}, 0.012f, {0.1f, 0.42f, 0.2f}, c.bone);  // feelers
    Pair(w, {.base = {0.045f, 0.24f, 0.215f}, .size = {0.05f, 0.05f, 0.04f}}, c.eye);
}

// Takes the highest spine tip from 1.25 to about 1.63. EnemyBodySize keeps its own figure for this
// build and does not follow this constant.
constexpr float kJuggernautScale = 1.3f;

// `w` must be writing into `mesh`, since the pieces go in through one and are scaled through the
// other.
void Juggernaut(Mesh& mesh, MeshWriter& w, const EnemyColors& c) {
    // The brute's hunch in stone, a crest and spines along the back, a third larger again.
    Brute(w, c);
    Part(w, {.base = {0.0f, 1.1f, 0.18f}, .size = {0.3f, 0.1f, 0.28f}, .topScale = {0.6f, 0.8f}}, c.bone);  // crest
    SpikePair(w, {0.16f, 0.9f, -0.14f}, 0.06f, {0.22f, 1.25f, -0.3f}, c.bone);
    SpikePair(w, {0.08f, 0.7f, -0.22f}, 0.05f, {0.1f, 0.95f, -0.42f}, c.bone);
    // Runs last because it scales whatever the mesh holds: a piece added afterwards would keep its
    // unscaled size and place. Scaling about the origin leaves the feet at y = 0.
    for (glm::vec3& v : mesh.vertices) v *= kJuggernautScale;
}

}  // namespace

// Matches are exact and case-sensitive. Any other title, an empty one included, gives the grunt.
EnemyBuild EnemyBuildFor(const std::string& title) {
    if (title == "runner") return EnemyBuild::Runner;
    if (title == "brute") return EnemyBuild::Brute;
    if (title == "spitter") return EnemyBuild::Spitter;
    if (title == "mite") return EnemyBuild::Mite;
    if (title == "juggernaut") return EnemyBuild::Juggernaut;
    return EnemyBuild::Grunt;
}

// The slots are roles more than materials: `bone` colours the spitter's sac and the brute's
// shoulder plates as well as horns. `dark` is shaded from `skin`, so changing a skin carries the
// legs and brow along.
EnemyColors EnemyColorsFor(EnemyBuild build) {
    const Color bone{0.95f, 0.90f, 0.75f, 1.0f};
    switch (build) {
        case EnemyBuild::Runner: {
            const Color skin{0.55f, 0.80f, 0.35f, 1.0f};
            return {skin, Shade(skin, 0.55f), bone, {1.0f, 1.0f, 0.85f, 1.0f}};
        }
        case EnemyBuild::Brute: {
            const Color skin{0.55f, 0.25f, 0.60f, 1.0f};
            return {skin, Shade(skin, 0.55f), {0.62f, 0.62f, 0.68f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}};
        }
        case EnemyBuild::Spitter: {
            const Color skin{0.2f, 0.6f, 0.7f, 1.0f};
            return {skin, Shade(skin, 0.5f), {0.75f, 0.95f, 0.3f, 1.0f}, {1.0f, 0.45f, 0.85f, 1.0f}};
        }
        case EnemyBuild::Mite: {
            const Color skin{0.95f, 0.6f, 0.12f, 1.0f};
            return {skin, Shade(skin, 0.35f), {0.3f, 0.2f, 0.1f, 1.0f}, {0.7f, 1.0f, 1.0f, 1.0f}};
        }
        case EnemyBuild::Juggernaut: {
            const Color skin{0.48f, 0.5f, 0.54f, 1.0f};
            return {skin, Shade(skin, 0.5f), {0.55f, 0.32f, 0.2f, 1.0f}, {1.0f, 0.2f, 0.12f, 1.0f}};
        }
        // Leaves the switch for the return below, which also covers a value outside the enum. With
        // no default label, compilers can warn when a new build has no case here.
        case EnemyBuild::Grunt:
            break;
    }
    const Color skin{0.80f, 0.35f, 0.35f, 1.0f};
    return {skin, Shade(skin, 0.55f), bone, {1.0f, 0.95f, 0.4f, 1.0f}};
}

// Set by hand, not measured from the meshes, so reshaping a body means checking its figure here.
float EnemyBodySize(EnemyBuild build) {
    switch (build) {
        case EnemyBuild::Runner:
            return 0.45f;
        case EnemyBuild::Brute:
            return 0.75f;
        case EnemyBuild::Spitter:
            return 0.5f;
        case EnemyBuild::Mite:
            return 0.3f;
        case EnemyBuild::Juggernaut:
            return 1.0f;
        case EnemyBuild::Grunt:
            break;
    }
    return 0.55f;
}

// Gives a new mesh on each call; sharing one per build is left to EnemyMesh in the art library.
std::shared_ptr<Mesh> BuildEnemyMesh(EnemyBuild build) {
    auto mesh = std::make_shared<Mesh>();
    MeshWriter writer(*mesh);
    const EnemyColors colors = EnemyColorsFor(build);
    // A new build needs its own case here as well: without one the mesh would come back empty and
    // unnamed.
    switch (build) {
        case EnemyBuild::Grunt:
            mesh->name = "Grunt";
            Grunt(writer, colors);
            break;
        case EnemyBuild::Runner:
            mesh->name = "Runner";
            Runner(writer, colors);
            break;
        case EnemyBuild::Brute:
            mesh->name = "Brute";
            Brute(writer, colors);
            break;
        case EnemyBuild::Spitter:
            mesh->name = "Spitter";
            Spitter(writer, colors);
            break;
        case EnemyBuild::Mite:
            mesh->name = "Mite";
            Mite(writer, colors);
            break;
        case EnemyBuild::Juggernaut:
            mesh->name = "Juggernaut";
            Juggernaut(*mesh, writer, colors);
            break;
    }
    // Every face is flat: sharing corners leaves about a third of the vertices.
    mesh->ShareCorners();
    return mesh;
}

}  // namespace gw
