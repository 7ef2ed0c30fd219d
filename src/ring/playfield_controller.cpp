// Ring geometry and the operations that add, lay out and remove gears.
#include "ring/playfield_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/base/random.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Holds the ordered list of gears on the ring and derives every slot from it: an index gives an
// angle and the gear count gives the radius. Adding, inserting and removing change the list first
// and then call UpdateCircle, which sends the gears to their new slots and tells listeners. Swaps
// exchange two entries without a full layout. Ring steps turn only the models inside the gears, so
// slots and steps do not disturb each other.
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kSlotTurnDuration = 0.1f;
constexpr float kFlyInDistance = 6.0f;
constexpr float kFlyInScale = 0.1f;
constexpr float kSwapReach = 0.5f;
// Serves both as the size of a step and as the grid that resting model angles are snapped to.
constexpr float kStepAngle = 60.0f;

// Compares by identity, so two gears of the same title stay distinct. Returns -1 for a gear that
// is not on the ring, which callers must check before indexing.
int IndexOf(const std::vector<Handle<Gear>>& ring, const Gear& gear) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (ring[i].Get() == &gear) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void PlayfieldController::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

// Spreads the count times the spacing around the circumference and adds baseRadius. The spacing
// shrinks in steps, yet the radius still grows: 4 gears add 1.1 * 4 / 6.283 = 0.70 and 5 add 0.9 *
// 5 / 6.283 = 0.72. Also stores the spacing in gearSpacing.
float PlayfieldController::CalculateRadius() {
    const int n = static_cast<int>(currentGears.size());
    const float spacing = n <= 2 ? 1.3f : (n <= 4 ? 1.1f : 0.9f);
    gearSpacing = spacing;
    return baseRadius + spacing * static_cast<float>(n) / kTwoPi;
}

// Heading from the centre out through the slot, in [0, 360): +z is 0, +x is 90, and -x comes out
// of atan2 as -90 and becomes 270.
float PlayfieldController::SlotYaw(glm::vec3 slot) {
    float yaw = std::atan2(slot.x, slot.z) / kDegToRad;
    if (yaw < 0.0f) yaw += 360.0f;
    // A tiny negative yaw plus 360 can round to exactly 360 in float, which this brings back to 0.
    if (yaw >= 360.0f) yaw -= 360.0f;
    return yaw;
}

void PlayfieldController::UpdateCircle() {
    const float radius = CalculateRadius();
    const std::size_t n = currentGears.size();
    for (std::size_t i = 0; i < n; ++i) {
        Gear* gear = currentGears[i].Get();
        // The skipped gear still counts in n, so the others leave its place free.
        if (!gear || gear->isDragging) continue;  // a held gear goes to its slot on release
        // Slot 0 lies on +x and indices advance towards +z: of 4 gears, index 1 sits at 90
        // degrees, straight along +z.
        const float theta = 360.0f / static_cast<float>(n) * static_cast<float>(i) * kDegToRad;
        const glm::vec3 slot{radius * std::cos(theta), gearPositionY, radius * std::sin(theta)};
        gear->SetMove(tween::LocalMove(gear->transform(), slot, animationDuration).SetEase(Ease::OutBack));
        tween::Rotate(gear->transform(), {0.0f, SlotYaw(slot), 0.0f}, animationDuration).SetEase(Ease::OutBack);
    }
    // Raised while the moves are only starting, so listeners that read gear positions see the old
    // layout; they must use the slot geometry or wait.
    if (GameController* game = gameController.Get()) game->OnUpdateCircleEventHandler.Raise();
}

// Uses the same angle and radius formula as UpdateCircle, and the two must agree or a released
// gear would settle off its slot. The lower bound of 1 avoids dividing by zero on an empty ring.
glm::vec3 PlayfieldController::SlotPositionAt(int index) {
    const float radius = CalculateRadius();
    const float theta = 360.0f / static_cast<float>(std::max<std::size_t>(currentGears.size(), 1)) *
                        static_cast<float>(index) * kDegToRad;
    return {radius * std::cos(theta), gearPositionY, radius * std::sin(theta)};
}

// More than a lookup: it also starts a short turn of the gear towards its slot's heading. A gear
// that is not on the ring gets its own position back and no turn.
glm::vec3 PlayfieldController::GetSlotPosition(Gear& gear) {
    const int index = IndexOf(currentGears, gear);
    if (index < 0) return gear.transform().position();
    const glm::vec3 slot = SlotPositionAt(index);
    tween::Rotate(gear.transform(), {0.0f, SlotYaw({slot.x, 0.0f, slot.z}), 0.0f}, kSlotTurnDuration);
    return slot;
}

Gear* PlayfieldController::InstantiateGear(const Template& gear, glm::vec3 position) {
    GameObject& instance = scene().Instantiate(gear);
    GameObject* parent = slotParent.Get();
    // Parented before the position is set, because that position is local to the slot parent.
    instance.transform().SetParent(parent ? &parent->transform() : nullptr, false);
    instance.transform().SetLocalPosition(position);
    return instance.GetComponent<Gear>();
}

void PlayfieldController::AddNewGear(const std::string& gearTitle, bool animate) {
    if (gears.empty()) return;
    const float radius = CalculateRadius();
    const std::size_t n = currentGears.size();
    // Places the newcomer at the last slot of a ring one larger: with 3 gears present, 360 / 4 * 3
    // = 270 degrees. The radius is still that of the old count; UpdateCircle below corrects it
    // once the gear is in the list.
    const float theta = 360.0f / static_cast<float>(n + 1) * static_cast<float>(n) * kDegToRad;
    const Template* recipe = GetGearByTitle(gearTitle);
    if (!recipe) return;  // content names only existing titles
    Gear* gear = InstantiateGear(*recipe, {radius * std::cos(theta), gearPositionY, radius * std::sin(theta)});
    if (!gear) return;
    currentGears.emplace_back(gear);
    if (animate) {
        gear->transform().SetLocalScale(glm::vec3(0.0f));
        tween::Scale(gear->transform(), 1.0f, animationDuration).SetEase(Ease::OutBack);
    }
    UpdateCircle();
}

void PlayfieldController::GenerateCircularGrid() {
    if (gears.empty()) return;  // content always has the main gear first
    AddNewGear(TitleOf(*gears[0]), false);
    // A list of starting titles replaces the random fill entirely; gearsStartCount is then not
    // used.
    if (!startingGears.empty()) {
        for (const std::string& title : startingGears) AddNewGear(title, false);
        return;
    }
    Random& random = services().random();
    for (int i = 0; i < gearsStartCount; ++i) {
        // Starts at 1 because entry 0, the main gear, has already been placed.
        const int index = random.Range(1, static_cast<int>(gears.size()) - 4);
        AddNewGear(TitleOf(*gears[static_cast<std::size_t>(index)]), false);
    }
}

// Takes the gear off the list and closes the gap; the gear's object is not destroyed here. The
// layout comes before the defeat check, so listeners hear of the emptied ring before Defeat is
// called.
void PlayfieldController::RemoveGear(Gear& gear) {
    const int index = IndexOf(currentGears, gear);
    if (index >= 0) currentGears.erase(currentGears.begin() + index);
    UpdateCircle();
    CheckDefeat();
}

void PlayfieldController::CheckDefeat() {
    if (!currentGears.empty()) return;
    if (GameController* game = gameController.Get()) game->Defeat();
}

int PlayfieldController::SlotOf(const Gear& gear) const { return IndexOf(currentGears, gear); }

void PlayfieldController::InsertGearIntoCircle(const Template& gear) {
    if (gears.empty()) return;
    Gear* instance = InstantiateGear(gear, glm::vec3(0.0f));
    if (!instance) return;
    // Chosen before the gear joins the list, so it is not measured against itself. It has to be in
    // the list by the next GetSlotPosition call, which finds the slot by searching there.
    const int index = GetInsertIndex(*instance);
    currentGears.emplace(currentGears.begin() + index, instance);
    const glm::vec3 slot = GetSlotPosition(*instance);
    const float length = glm::length(slot);
    // The direction from the origin to the slot; the length check avoids dividing by zero when the
    // slot is at the origin.
    const glm::vec3 outward = length > 0.00001f ? slot / length : glm::vec3(0.0f);
    // Starts the gear 6 units beyond its slot, so a slot at (2, 0, 0) is approached from (8, 0,
    // 0).
    instance->transform().SetPosition(slot + kFlyInDistance * outward);
    instance->transform().SetLocalScale(glm::vec3(kFlyInScale));
    const GameUnit* unit = instance->gameObject().GetComponent<GameUnit>();
    services().eventLog().Write("gear_inserted",
                                {{"id", unit ? unit->id : 0}, {"title", instance->title}, {"slot", index}});
    UpdateCircle();
    tween::Scale(instance->transform(), 1.0f, animationDuration).SetEase(Ease::OutBack);
    // Replaces the move that UpdateCircle has just given this gear; both head for the same slot.
    instance->SetMove(tween::LocalMove(instance->transform(), slot, animationDuration).SetEase(Ease::OutBack));
}

// Compares the gear's position with the midpoint between each pair of ring neighbours and picks
// the nearest: if that gap is between 2 and 3, the result is 3. With fewer than two gears there is
// no gap, and the gear goes at the end.
int PlayfieldController::GetInsertIndex(Gear& newGear) {
    const int n = static_cast<int>(currentGears.size());
    if (n < 2) return n;
    const glm::vec3 at = newGear.transform().position();
    float best = std::numeric_limits<float>::infinity();
    int bestIndex = 0;
    for (int i = 0; i < n; ++i) {
        const Gear* a = currentGears[static_cast<std::size_t>(i)].Get();
        const Gear* b = currentGears[static_cast<std::size_t>((i + 1) % n)].Get();
        if (!a || !b) continue;
        const glm::vec3 middle = (a->transform().position() + b->transform().position()) * 0.5f;
        const float distance = glm::distance(at, middle);
        if (distance < best) {
            best = distance;
            bestIndex = std::min(i, (i + 1) % n);
        }
    }
    return bestIndex + 1;
}

Gear* PlayfieldController::GetClosestGear(Gear& draggedGear) { return GetClosestGearWithin(draggedGear, kSwapReach); }

// Returns null when no other gear is strictly closer than reach. Distance is measured in three
// dimensions, so the drag height counts: at 0.175 above gears at height 0, a reach of 0.5 covers
// about 0.47 sideways.
Gear* PlayfieldController::GetClosestGearWithin(Gear& draggedGear, float reach) {
    const glm::vec3 at = draggedGear.transform().position();
    Gear* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Handle<Gear>& handle : currentGears) {
        Gear* gear = handle.Get();
        if (!gear || gear == &draggedGear) continue;
        const float distance = glm::distance(at, gear->transform().position());
        if (distance < best) {
            best = distance;
            closest = gear;
        }
    }
    return best < reach ? closest : nullptr;
}

// Unlike the search for a swap partner, this has no distance limit and may return a gear being
// held; null means that no living gear is on the ring.
Gear* PlayfieldController::GetClosestGearToPosition(glm::vec3 position) {
    Gear* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Handle<Gear>& handle : currentGears) {
        Gear* gear = handle.Get();
        if (!gear) continue;
        const float distance = glm::distance(position, gear->transform().position());
        if (distance < best) {
            best = distance;
            closest = gear;
        }
    }
    return closest;
}

void PlayfieldController::SwapGears(Gear& draggedGear, Gear& targetGear) {
    // A gear still flying to its new slot may remain within reach of the dragged one; without this
    // check, successive drag events would swap the pair back and forth.
    if (targetGear.isSwaping) return;
    const int dragged = IndexOf(currentGears, draggedGear);
    const int target = IndexOf(currentGears, targetGear);
    if (dragged < 0 || target < 0) return;
    std::swap(currentGears[static_cast<std::size_t>(dragged)], currentGears[static_cast<std::size_t>(target)]);
    services().eventLog().Write("gear_swapped", {{"a", dragged}, {"b", target}});
    targetGear.isSwaping = true;
    // Has to follow the swap of entries, since the slot is found from the target's new index. The
    // dragged gear gets no move here; its own slot is applied on release.
    const glm::vec3 slot = GetSlotPosition(targetGear);
    Handle<Gear> moved(&targetGear);
    targetGear.SetMove(
        tween::Move(targetGear.transform(), slot, animationDuration).SetEase(Ease::OutBack).OnComplete([moved] {
            // The gear may be gone by the time the move ends, so the callback holds a handle
            // instead of a reference.
            if (Gear* gear = moved.Get()) gear->isSwaping = false;
        }));
    // The target was never held, but its unit is told of the new slot as if it had been dropped
    // there.
    if (GameUnit* unit = targetGear.gameUnit.Get()) unit->OnEndDragEventHandler.Raise();
}

int PlayfieldController::MainGearIndex() const {
    for (std::size_t i = 0; i < currentGears.size(); ++i) {
        const Gear* gear = currentGears[i].Get();
        if (gear && gear->gameObject().CompareTag("MainGear")) return static_cast<int>(i);
    }
    return -1;
}

// The chord between adjacent slots, 2 * R * sin(pi / n): two gears are 2R apart, and six are
// exactly R apart. It comes from the geometry, so it is right even while gears are still moving.
float PlayfieldController::NeighbourDistance() {
    const std::size_t n = currentGears.size();
    if (n < 2) return 0.0f;
    return 2.0f * CalculateRadius() * std::sin(kTwoPi / 2.0f / static_cast<float>(n));
}

// Walks the ring once from the main gear, which always turns +60 degrees, and alternates the sign
// for the others. Six gears with firstClockwise false give +60, -60, +60, -60, +60, -60, so each
// turns against both neighbours.
void PlayfieldController::RotateGearRenderer(bool firstClockwise) {
    const int n = static_cast<int>(currentGears.size());
    const int m = MainGearIndex();
    if (n == 0 || m < 0) return;
    float direction = firstClockwise ? 1.0f : -1.0f;
    for (int i = 0; i < n; ++i) {
        Gear* gear = currentGears[static_cast<std::size_t>((m + i) % n)].Get();
        if (!gear) continue;
        const bool isLanded = gear->isLanded();
        if (isLanded) gear->PlayRotationEffect(true);
        Handle<Gear> turned(gear);
        auto stopEffect = [turned] {
            if (Gear* g = turned.Get()) g->PlayRotationEffect(false);
        };
        if (gear->gameObject().CompareTag("MainGear")) {
            RotateGearWithSnap(*gear, kStepAngle, stopEffect);
            continue;
        }
        if (isLanded) RotateGearWithSnap(*gear, direction * kStepAngle, stopEffect);
        direction = -direction;  // a held gear keeps its place in the alternation
    }
    ++rotationSteps;
    services().eventLog().Write("ring_rotated", {{"step", rotationSteps}, {"gears", n}});
    // Raised once per step, when the spins have started but not finished.
    if (GameController* game = gameController.Get()) game->OnGearsRotationEventHandler.Raise();
}

void PlayfieldController::RotateGearWithSnap(Gear& gear, float rotationDelta, std::function<void()> onComplete) {
    if (gear.transform().childCount() == 0) return;
    Transform& model = gear.transform().GetChild(0);
    const float from = gear.modelAngle;
    // Snapping the target keeps errors from piling up when a step interrupts the last one: from 40
    // degrees, 40 + 60 = 100 rounds to 120, so the model lands on the grid again.
    const float to = kStepAngle * std::nearbyint((from + rotationDelta) / kStepAngle);  // halves go to even
    // Takes the current spin out of the model's rotation, leaving the pose it was built with; each
    // tween frame then puts the new angle on top of that pose.
    const glm::quat rest = model.localRotation() * glm::inverse(Gear::SpinAbout(from));
    Handle<GameObject> turned(&model.gameObject());
    Handle<Gear> owner(&gear);
    TweenRef spin = tween::Float(gear, from, to, gearRotationDuration, [owner, turned, rest](float angle) {
        Gear* g = owner.Get();
        GameObject* m = turned.Get();
        if (!g || !m) return;
        g->modelAngle = angle;
        m->transform().SetLocalRotation(rest * Gear::SpinAbout(angle));
    });
    spin.SetEase(Ease::OutBack);
    if (onComplete) spin.OnComplete(std::move(onComplete));
    gear.SetSpin(spin);
}

// Reads the title from the template's prototype, so no gear is added to the ring to find it. A
// template without a Gear gives an empty string.
std::string PlayfieldController::TitleOf(const Template& gear) const {
    const Gear* g = services().Prototype(gear).GetComponent<Gear>();
    return g ? g->title : std::string();
}

// Where several templates share a title, the first in the list wins. The pointer refers to an
// entry of gears and passes no ownership.
const Template* PlayfieldController::GetGearByTitle(const std::string& title) const {
    for (const Template* recipe : gears) {
        if (recipe && TitleOf(*recipe) == title) return recipe;
    }
    return nullptr;
}

}  // namespace gw
