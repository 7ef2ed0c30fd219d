// Gear set-up, the pointer drag with its swaps and their preview, the tap that shows range, and the rotation effect.
#include "ring/gear.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/inject/container.h"
#include "platform/input/pointer_event.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "ring/playfield_controller.h"
#include "ring/swap_preview.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Turns pointer presses on a gear into a drag over a horizontal plane, with swaps on the way and a
// return flight on release. A press records the grab offset and starting position, each drag event
// moves the gear and asks the ring for a swap partner, and the release sends it to whichever slot
// it then owns. The ring reads isDragging and isLanded to treat a held gear differently in layouts
// and steps. One move and one spin are remembered per gear, so a new one stops its predecessor.
constexpr float kParallel = 8.0f * 1.401298e-45f;

}  // namespace

void Gear::Inject(const Container& container) {
    playfield = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void Gear::Awake() {
    mainCamera = Camera::main(scene());
    gameUnit = gameObject().GetComponent<GameUnit>();
    enemyVisionVisualizer = gameObject().GetComponent<EnemyVisionVisualizerMesh>();
}

void Gear::SetMove(TweenRef move) {
    move_.Kill();
    move_ = move;
}

void Gear::SetSpin(TweenRef spin) {
    spin_.Kill();
    spin_ = spin;
}

glm::quat Gear::SpinAbout(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

glm::vec3 Gear::GetMouseWorldPosition(glm::vec2 screen) const {
    const glm::vec3 here = transform().position();
    const Camera* camera = mainCamera.Get();
    if (!camera) return here;
    const Ray ray = camera->ScreenPointToRay(screen);
    const float d = glm::dot(ray.direction, dragPlane.normal);
    // A ray parallel to the plane never meets it, and the division below would blow up; the
    // threshold is only a few of the smallest float steps above zero.
    if (std::fabs(d) < kParallel) return here;
    // Solves dot(normal, p) + distance = 0 along the ray: an origin at height 10 with direction.y
    // of -0.5 and distance 0 gives t = -10 / -0.5 = 20. A negative t means the plane lies behind
    // the ray's origin.
    const float t = (-glm::dot(ray.origin, dragPlane.normal) - dragPlane.distance) / d;
    return t > 0.0f ? ray.GetPoint(t) : here;
}

void Gear::OnPointerDown(const PointerEventData& data) {
    move_.Kill();  // a return flight or a swap move no longer owns the gear
    // The move just stopped would have cleared this flag on completion; left set, it would make
    // SwapGears refuse this gear as a target.
    isSwaping = false;
    isDragging = true;
    pressTravel_ = 0.0f;
    originalPosition = transform().position();
    dragPlane = {{0.0f, 1.0f, 0.0f}, 0.0f};
    // Remembering where the gear was grabbed keeps that point under the pointer, so the first drag
    // event does not snap the gear's centre to it.
    offset = transform().position() - GetMouseWorldPosition(data.position);
    if (EnemyVisionVisualizerMesh* vision = enemyVisionVisualizer.Get()) vision->SetVisionVisible(true);
    const PlayfieldController* ring = playfield.Get();
    GameUnit* unit = gameUnit.Get();
    services().eventLog().Write("drag_started",
                                {{"id", unit ? unit->id : 0}, {"slot", ring ? ring->SlotOf(*this) : -1}});
    if (unit) unit->OnStartDragEventHandler.Raise();
    if (GameController* game = gameController.Get()) game->OnStartDragEventHandler.Raise();
    isLanded_ = false;
}

void Gear::OnDrag(const PointerEventData& data) {
    if (!isDragging) return;
    pressTravel_ = std::max(pressTravel_, glm::distance(data.position, data.pressPosition));
    const glm::vec3 p = GetMouseWorldPosition(data.position);
    transform().SetPosition({p.x + offset.x, kDragHeight, p.z + offset.z});
    PlayfieldController* ring = playfield.Get();
    if (!ring) return;
    Gear* target = ring->GetClosestGear(*this);
    // The swap exchanges slots but moves only the other gear; this one stays with the pointer. The
    // preview is updated afterwards, so it sees the new order.
    if (target && target != this) ring->SwapGears(*this, *target);
    if (SwapPreviewer* preview = ring->swapPreviewer.Get()) preview->Track(*this);
}

void Gear::OnPointerUp(const PointerEventData& data) {
    if (!isDragging) return;
    isDragging = false;
    pressTravel_ = std::max(pressTravel_, glm::distance(data.position, data.pressPosition));
    PlayfieldController* ring = playfield.Get();
    if (SwapPreviewer* preview = ring ? ring->swapPreviewer.Get() : nullptr) preview->Clear();
    const int slot = ring ? ring->SlotOf(*this) : -1;
    // The slot is looked up now because swaps during the drag may have changed it. GetSlotPosition
    // also starts the turn towards that slot; a gear that is not on the ring flies back to where
    // it was pressed.
    const glm::vec3 target = slot >= 0 ? ring->GetSlotPosition(*this) : originalPosition;
    SetMove(tween::Move(transform(), target, kReturnDuration).SetEase(Ease::OutBack));
    if (EnemyVisionVisualizerMesh* vision = enemyVisionVisualizer.Get()) vision->SetVisionVisible(false);
    GameUnit* unit = gameUnit.Get();
    services().eventLog().Write("drag_ended", {{"id", unit ? unit->id : 0}, {"slot", slot}});
    // Must follow the hiding of the vision above, which would otherwise cut the timed display
    // short. Travel is the maximum over the press, so dragging 50 pixels out and back again is no
    // tap.
    if (pressTravel_ <= kTapSlop) ShowRange();
    if (unit) unit->OnEndDragEventHandler.Raise();
    if (GameController* game = gameController.Get()) game->OnEndDragEventHandler.Raise();
    // Set after the end events, so their listeners still read false, yet as the return flight
    // begins, so a ring step during that flight already turns the gear.
    isLanded_ = true;
}

void Gear::ShowRange() {
    EnemyVisionVisualizerMesh* vision = enemyVisionVisualizer.Get();
    const EnemySearcher* search = gameObject().GetComponent<EnemySearcher>();
    if (!vision || !search) return;
    vision->ShowFor(kRangeShowTime, kRangeFadeTime);
    const GameUnit* unit = gameUnit.Get();
    services().eventLog().Write("range_shown", {{"id", unit ? unit->id : 0},
                                                {"view", search->viewDistance},
                                                {"close", search->closeDetectionRadius},
                                                {"angle", search->endAngle}});
}

void Gear::PlayRotationEffect(bool isToPplay) {
    ParticleSystem* effect = rotationEffect.Get();
    if (!effect) return;
    if (isToPplay) {
        effect->Play();
    } else {
        effect->Stop();
    }
}

}  // namespace gw
