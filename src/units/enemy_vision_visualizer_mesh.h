// A gear's vision cone and close-range circle, flat just below it, shown while it is held.
#pragma once

#include <memory>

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

// Both shapes follow the searcher's settings every frame and face up, so the
// play camera sees them from above.
class EnemyVisionVisualizerMesh : public Component {
public:
    Handle<EnemySearcher> enemySearcher;
    std::shared_ptr<const Material> visionMaterial;  // content; may be null
    Color visionColor{1.0f, 1.0f, 0.0f, 0.3f};
    Color closeColor{1.0f, 0.0f, 0.0f, 0.2f};
    int segments = 60;  // triangles of each mesh; at least 1
    Handle<GameObject> visionConeObj;
    Handle<GameObject> closeCircleObj;
    Handle<MeshFilter> coneFilter;
    Handle<MeshRenderer> coneRenderer;
    Handle<MeshFilter> circleFilter;
    Handle<MeshRenderer> circleRenderer;
    std::shared_ptr<Mesh> coneMesh;
    std::shared_ptr<Mesh> circleMesh;

    void Start() override;
    void Update() override;

    void SetVisionVisible(bool isVisible);
    bool IsVisionVisible() const;

    // The shapes in the child's local space (y up, forward +z), as drawn.
    static void BuildCone(Mesh& mesh, float radius, float widthDegrees, int segments);
    static void BuildCircle(Mesh& mesh, float radius, int segments);

private:
    GameObject& CreateChild(const char* name, Color color, Handle<MeshFilter>& filter,
                            Handle<MeshRenderer>& renderer, std::shared_ptr<Mesh>& mesh);
};

}  // namespace gw
