// The mesh filter's place in the scene's list of drawn components.
#include "platform/render/mesh_filter.h"

#include "platform/render/render_registry.h"
#include "platform/scene/scene.h"

namespace gw {

void MeshFilter::Awake() { scene().System<RenderRegistry>().Join(*this); }

void MeshFilter::OnDestroy() {
    if (RenderRegistry* registry = scene().FindSystem<RenderRegistry>()) registry->Leave(*this);
}

}  // namespace gw
