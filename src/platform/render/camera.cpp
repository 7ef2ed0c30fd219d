// Camera projection and point conversions.
#include "platform/render/camera.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/services.h"
#include "platform/base/screen.h"
#include "platform/base/type_cast.h"
#include "platform/render/render_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {
namespace {

// The main camera last found, so that spawns and overlays asking every frame
// do not walk the scene's object list.
struct MainCameraCache final : SceneSystem {
    explicit MainCameraCache(Scene&) {}
    Handle<Camera> camera;
};

// Every camera component of the scene in scene order, so that per-frame
// questions about cameras look at a handful of entries instead of every
// object. A camera counts only while enabled in an active object, and it gets
// there through OnEnable, which marks the list stale; leaving goes through
// OnDisable, and the entries' state is read live at each question anyway.
struct CameraList final : SceneSystem {
    explicit CameraList(Scene&) {}
    std::vector<Handle<Camera>> cameras;
    bool isStale = true;
};

const std::vector<Handle<Camera>>& CamerasOf(Scene& scene) {
    CameraList& list = scene.System<CameraList>();
    if (list.isStale) {
        list.cameras.clear();
        scene.ForEachObject([&list](GameObject& object) {
            for (const auto& owned : object.components()) {
                if (Camera* camera = TypeCast<Camera>(owned.get())) list.cameras.emplace_back(camera);
            }
        });
        list.isStale = false;
    }
    return list.cameras;
}

void MarkCamerasStale(const Scene& scene) {
    if (CameraList* list = scene.FindSystem<CameraList>()) list->isStale = true;
}

bool IsMain(const Camera& camera) {
    const GameObject& object = camera.gameObject();
    return camera.enabled() && object.activeInHierarchy() && object.CompareTag("MainCamera");
}

}  // namespace

Camera* Camera::main(Scene& scene) {
    MainCameraCache& cache = scene.System<MainCameraCache>();
    if (Camera* cached = cache.camera.Get(); cached && IsMain(*cached)) return cached;
    cache.camera = Handle<Camera>();
    for (GameObject* object : scene.AllObjects()) {
        if (!object->activeInHierarchy() || !object->CompareTag("MainCamera")) continue;
        if (Camera* camera = object->GetComponent<Camera>(); camera && camera->enabled()) {
            cache.camera = Handle<Camera>(camera);
            return camera;
        }
    }
    return nullptr;
}

int Camera::pixelWidth() const { return services().screen().width; }
int Camera::pixelHeight() const { return services().screen().height; }
float Camera::aspect() const { return services().screen().aspect(); }

glm::mat4 Camera::viewMatrix() const {
    // Camera space looks down -z for GL; our forward is +z, so mirror z.
    const glm::mat4 world =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec4 clip = projectionMatrix() * viewMatrix() * glm::vec4(world, 1.0f);
    const float distance = glm::dot(world - transform().position(), transform().forward());
    if (clip.w == 0.0f) return {0.5f, 0.5f, distance};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    const Ray ray = ViewportPointToRay({viewport.x, viewport.y});
    // viewport.z is the distance along the forward axis, not along the ray.
    const float along = glm::dot(ray.direction, transform().forward());
    return ray.GetPoint(along > 0.0f ? viewport.z / along : viewport.z);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect();
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf;
    const glm::vec3 local = glm::normalize(glm::vec3(x, y, 1.0f));
    return {transform().position(), glm::normalize(transform().rotation() * local)};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

void Camera::Awake() { scene().System<RenderRegistry>().Join(*this); }

void Camera::OnDestroy() {
    if (RenderRegistry* registry = scene().FindSystem<RenderRegistry>()) registry->Leave(*this);
}

void Camera::OnEnable() { MarkCamerasStale(scene()); }
void Camera::OnDisable() { MarkCamerasStale(scene()); }

Camera* Camera::LastDrawing(Scene& scene, int layer) {
    Camera* last = nullptr;
    for (const Handle<Camera>& handle : CamerasOf(scene)) {
        Camera* camera = handle.Get();
        if (!camera || camera->IsDestroying() || !camera->enabled() || !camera->DrawsLayer(layer)) continue;
        const GameObject& object = camera->gameObject();
        if (object.IsDestroying() || !object.activeInHierarchy()) continue;
        if (last == nullptr || camera->depth >= last->depth) last = camera;
    }
    return last;
}

}  // namespace gw
