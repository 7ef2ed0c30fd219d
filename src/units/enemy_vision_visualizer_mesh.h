// A gear's vision cone and close-range circle, flat just below it, shown while it is held or for a moment after a tap.
#pragma once

#include <memory>
#include <optional>

#include "platform/base/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class EnemySearcher;
class GameObject;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;

// Both shapes follow the searcher's settings, rebuilt when they change, and face up, so the
// play camera sees them from above. A light rim edges the circle, so it reads
// against the cone and the ground by its outline, whatever colours one sees.
class EnemyVisionVisualizerMesh : public Component {
public:
    Handle<EnemySearcher> enemySearcher;
    std::shared_ptr<const Material> visionMaterial;  // content; may be null
    Color visionColor{1.0f, 1.0f, 0.0f, 0.3f};
    Color closeColor{1.0f, 0.0f, 0.0f, 0.2f};
    Color rimColor{1.0f, 1.0f, 1.0f, 0.6f};
    float rimWidth = 0.06f;  // world units, inside the circle's edge
    int segments = 60;       // triangles of each mesh; at least 1
    // The world height both shapes lie at, whether the gear rests or is held;
    // without it they ride just below the gear at its lift height.
    std::optional<float> groundHeight;
    Handle<GameObject> visionConeObj;
    Handle<GameObject> closeCircleObj;
    Handle<GameObject> closeRimObj;
    Handle<MeshFilter> coneFilter;
    Handle<MeshRenderer> coneRenderer;
    Handle<MeshFilter> circleFilter;
    Handle<MeshRenderer> circleRenderer;
    Handle<MeshFilter> rimFilter;
    Handle<MeshRenderer> rimRenderer;
    std::shared_ptr<Mesh> coneMesh;
    std::shared_ptr<Mesh> circleMesh;
    std::shared_ptr<Mesh> rimMesh;

    void Start() override;
    void Update() override;

    // Shows or hides both shapes at full strength, ending a timed show.
    void SetVisionVisible(bool isVisible);
    bool IsVisionVisible() const;
    // Shows both for `seconds`, fading out over the last `fadeSeconds`.
    void ShowFor(float seconds, float fadeSeconds);
    // 1 at full strength, falling to 0 as a timed show fades; 1 outside one.
    float VisionStrength() const;

    // The shapes in the child's local space (y up, forward +z), as drawn.
    static void BuildCone(Mesh& mesh, float radius, float widthDegrees, int segments);
    static void BuildCircle(Mesh& mesh, float radius, int segments);
    // A flat band between two radii; with `dashes` > 0, that many dashes with gaps between.
    static void BuildRing(Mesh& mesh, float inner, float outer, int segments, int dashes);

private:
    // What the three meshes were last built from.
    struct ShapeSettings {
        float viewDistance = 0.0f;
        float endAngle = 0.0f;
        float closeRadius = 0.0f;
        float rimWidth = 0.0f;
        int segments = 0;
        bool operator==(const ShapeSettings&) const = default;
    };

    void ApplyStrength(float strength);
    void PlaceOnGround();

    std::optional<ShapeSettings> built_;  // empty until the first build

    float showLeft_ = 0.0f;  // a timed show's remaining seconds; 0 outside one
    float fadeTime_ = 0.0f;
    GameObject& CreateChild(const char* name, Color color, Handle<MeshFilter>& filter, Handle<MeshRenderer>& renderer,
                            std::shared_ptr<Mesh>& mesh);
};

}  // namespace gw
