// Gives a game object the mesh its MeshRenderer draws.
#pragma once

#include <memory>
#include <utility>

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace gw {

// Meshes are shared: many objects point at one generated shape.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}

    std::shared_ptr<Mesh> mesh;

    // Joins and leaves the scene's RenderRegistry: a subclass overriding these calls them.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace gw
