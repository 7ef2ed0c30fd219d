// Ring geometry and the operations that add, lay out and remove gears.
#include "ring/playfield_controller.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/base/random.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"

namespace gw {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kSlotTurnDuration = 0.1f;

int IndexOf(const std::vector<Handle<Gear>>& ring, const Gear& gear) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (ring[i].Get() == &gear) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void PlayfieldController::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

float PlayfieldController::CalculateRadius() {
    const int n = static_cast<int>(currentGears.size());
    const float spacing = n <= 2 ? 1.3f : (n <= 4 ? 1.1f : 0.9f);
    gearSpacing = spacing;
    return baseRadius + spacing * static_cast<float>(n) / kTwoPi;
}

float PlayfieldController::SlotYaw(glm::vec3 slot) {
    float yaw = std::atan2(slot.x, slot.z) / kDegToRad;
    if (yaw < 0.0f) yaw += 360.0f;
    if (yaw >= 360.0f) yaw -= 360.0f;
    return yaw;
}

void PlayfieldController::UpdateCircle() {
    const float radius = CalculateRadius();
    const std::size_t n = currentGears.size();
    for (std::size_t i = 0; i < n; ++i) {
        Gear* gear = currentGears[i].Get();
        if (!gear) continue;
        const float theta = 360.0f / static_cast<float>(n) * static_cast<float>(i) * kDegToRad;
        const glm::vec3 slot{radius * std::cos(theta), gearPositionY, radius * std::sin(theta)};
        tween::LocalMove(gear->transform(), slot, animationDuration).SetEase(Ease::OutBack);
        tween::Rotate(gear->transform(), {0.0f, SlotYaw(slot), 0.0f}, animationDuration).SetEase(Ease::OutBack);
    }
    if (GameController* game = gameController.Get()) game->OnUpdateCircleEventHandler.Raise();
}

glm::vec3 PlayfieldController::GetSlotPosition(Gear& gear) {
    const int index = IndexOf(currentGears, gear);
    if (index < 0) return gear.transform().position();
    const float radius = CalculateRadius();
    const float theta =
        360.0f / static_cast<float>(currentGears.size()) * static_cast<float>(index) * kDegToRad;
    const glm::vec3 slot{radius * std::cos(theta), gearPositionY, radius * std::sin(theta)};
    tween::Rotate(gear.transform(), {0.0f, SlotYaw({slot.x, 0.0f, slot.z}), 0.0f}, kSlotTurnDuration);
    return slot;
}

Gear* PlayfieldController::InstantiateGear(const Template& gear, glm::vec3 position) {
    GameObject& instance = scene().Instantiate(gear);
    GameObject* parent = slotParent.Get();
    instance.transform().SetParent(parent ? &parent->transform() : nullptr, false);
    instance.transform().SetLocalPosition(position);
    return instance.GetComponent<Gear>();
}

void PlayfieldController::AddNewGear(const std::string& gearTitle, bool animate) {
    if (gears.empty()) return;
    const float radius = CalculateRadius();
    const std::size_t n = currentGears.size();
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
    Random& random = services().random();
    for (int i = 0; i < gearsStartCount; ++i) {
        const int index = random.Range(1, static_cast<int>(gears.size()) - 4);
        AddNewGear(TitleOf(*gears[static_cast<std::size_t>(index)]), false);
    }
}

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

std::string PlayfieldController::TitleOf(const Template& gear) const {
    const Gear* g = services().Prototype(gear).GetComponent<Gear>();
    return g ? g->title : std::string();
}

const Template* PlayfieldController::GetGearByTitle(const std::string& title) const {
    for (const Template* recipe : gears) {
        if (recipe && TitleOf(*recipe) == title) return recipe;
    }
    return nullptr;
}

}  // namespace gw
