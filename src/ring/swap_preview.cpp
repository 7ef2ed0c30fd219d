// Predicted multiplier links for a swap, and the ground markers that show them while a gear is held.
#include "ring/swap_preview.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/inject/container.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/game_unit.h"
#include "units/multiplier.h"

namespace gw {
namespace {

// Predicts what exchanging two ring gears would do to the multiplier links and marks the outcome
// on the ground while one of them is held. Track finds the gear under the held one, Show gets a
// plan from PlanSwap, and PlanSwap compares PredictLinks for the present order with PredictLinks
// for the swapped one. The prediction works on slot positions and unit ids, so no gear has to
// move. Clear hides the markers but keeps the objects, and the next Show uses them again.
constexpr float kMarkerHeight = 0.012f;  // just over the ground, under the vision shapes
constexpr int kMarkerSegments = 48;
// Ring radii: the slot's just outside a gear's teeth, the changed gears' wider
// and dashed, so both show on one slot and around the bigger main gear.
constexpr float kSlotInner = 0.84f;
constexpr float kSlotOuter = 1.0f;
constexpr float kLinkInner = 1.08f;
constexpr float kLinkOuter = 1.2f;
constexpr int kLinkDashes = 8;

// One gear as the prediction sees it, placed at its slot and not where its model is, so a gear in
// mid-drag doesn't distort the distances.
struct LinkGear {
    int id = 0;
    glm::vec3 slot{0.0f};
    float colliderRadius = 0.0f;
    const EnemySearcher* multiplierSearch = nullptr;  // set on multipliers only
};

float PlanarDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Both lists must be sorted, as PredictLinks returns them. Links {1,2},{1,3} before and
// {1,3},{1,4} after differ in {1,2} and {1,4}, which gives the ids 1, 2, 4.
std::vector<int> ChangedGears(const std::vector<MultiplierLink>& before, const std::vector<MultiplierLink>& after) {
    std::vector<MultiplierLink> differ;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(differ));
    std::vector<int> ids;
    for (const MultiplierLink& link : differ) {
        ids.push_back(link.multiplier);
        ids.push_back(link.gear);
    }
    // A multiplier comes in once per differing link, so repeats are dropped; the ascending order
    // is also what Show's binary search needs.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The ring's gears in slot order, with two slots' gears swapped when both are given.
std::vector<Gear*> RingOrder(const PlayfieldController& ring, int a = -1, int b = -1) {
    std::vector<Gear*> order;
    // A null gear keeps its place, so an index in the order is still a slot number.
    for (const Handle<Gear>& gear : ring.currentGears) order.push_back(gear.Get());
    if (a >= 0 && b >= 0) std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    return order;
}

std::string IdList(const std::vector<int>& ids) {
    std::string out;
    for (const int id : ids) out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

}  // namespace

std::vector<MultiplierLink> PredictLinks(PlayfieldController& ring, const std::vector<Gear*>& order) {
    std::vector<LinkGear> gears;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Gear* gear = order[i];
        const GameUnit* unit = gear ? gear->gameUnit.Get() : nullptr;
        if (!unit) continue;
        // The slot comes from the place in the order, not from the gear, and that lets one
        // function measure both the present ring and a swapped one.
        LinkGear entry{unit->id, ring.SlotPositionAt(static_cast<int>(i))};
        if (const auto* capsule = gear->gameObject().GetComponent<CapsuleCollider>()) {
            entry.colliderRadius = capsule->radius();
        }
        // A multiplier without a searcher keeps a null search: it makes no links of its own, yet
        // other multipliers can still link to it.
        if (gear->gameObject().GetComponent<Multiplier>()) {
            entry.multiplierSearch = gear->gameObject().GetComponent<EnemySearcher>();
        }
        gears.push_back(entry);
    }
    std::vector<MultiplierLink> links;
    for (const LinkGear& multiplier : gears) {
        if (!multiplier.multiplierSearch) continue;
        for (const LinkGear& other : gears) {
            if (other.id == multiplier.id) continue;
            // The reach depends on the other gear's collider radius, so it is asked for per pair.
            // Links have a direction: two multipliers in reach of each other give two entries.
            const float reach = multiplier.multiplierSearch->CloseReach(other.colliderRadius);
            if (PlanarDistance(multiplier.slot, other.slot) <= reach) links.push_back({multiplier.id, other.id});
        }
    }
    std::sort(links.begin(), links.end());
    return links;
}

SwapPlan PlanSwap(PlayfieldController& ring, Gear& held, Gear& under) {
    SwapPlan plan;
    plan.fromSlot = ring.SlotOf(held);
    plan.toSlot = ring.SlotOf(under);
    // The links and changed gears stay empty here, and one slot may still be set, so callers have
    // to test both.
    if (plan.fromSlot < 0 || plan.toSlot < 0) return plan;
    // The present links are predicted as well, not read from the gears. Both sides then follow the
    // same rule, and a difference can come only from the new order.
    const std::vector<MultiplierLink> before = PredictLinks(ring, RingOrder(ring));
    plan.links = PredictLinks(ring, RingOrder(ring, plan.fromSlot, plan.toSlot));
    plan.changedGears = ChangedGears(before, plan.links);
    return plan;
}

void SwapPreviewer::Inject(const Container& container) { playfield = container.Resolve<PlayfieldController>(); }

void SwapPreviewer::Start() {
    slotMarker_ = CreateMarker("SwapSlotMarker", slotColor, kSlotInner, kSlotOuter, 0);
    if (GameObject* marker = slotMarker_.Get()) marker->SetActive(false);
}

GameObject& SwapPreviewer::CreateMarker(const char* name, Color color, float inner, float outer, int dashes) {
    GameObject& marker = scene().CreateObject(name);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    EnemyVisionVisualizerMesh::BuildRing(*mesh, inner, outer, kMarkerSegments, dashes);
    marker.AddComponent<MeshFilter>(mesh);
    MeshRenderer& renderer = marker.AddComponent<MeshRenderer>();
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    if (markerMaterial) {
        // Each marker colours its own copy, which leaves the shared content material as it was.
        auto copy = std::make_shared<Material>(*markerMaterial);
        copy->color = color;
        renderer.sharedMaterial = std::move(copy);
    }
    return marker;
}

void SwapPreviewer::Update() {
    // Track runs as the held gear moves, so a release without a further move is noticed here.
    if (!isShowing_) return;
    const Gear* held = held_.Get();
    if (!held || !held->isDragging || !under_) Clear();
}

void SwapPreviewer::Track(Gear& held) {
    PlayfieldController* ring = playfield.Get();
    Gear* under = ring ? ring->GetClosestGearWithin(held, kPreviewReach) : nullptr;
    if (under && under->isSwaping) under = nullptr;  // on its way to the held gear's old slot
    // The second test covers a gear that died while shown: its handle and the new result are both
    // null, but isShowing_ is still true, so the call goes on to Clear.
    if (under == under_.Get() && (under != nullptr) == isShowing_) return;
    if (!under) {
        Clear();
        return;
    }
    Show(held, *under);
}

void SwapPreviewer::Show(Gear& held, Gear& under) {
    // Track gets here only with a gear that the ring itself returned, so the playfield is set.
    PlayfieldController& ring = *playfield;
    held_ = Handle<Gear>(&held);
    under_ = Handle<Gear>(&under);
    plan_ = PlanSwap(ring, held, under);
    if (plan_.fromSlot < 0 || plan_.toSlot < 0) {  // a gear off the ring has no swap to show
        Clear();
        return;
    }
    isShowing_ = true;
    if (GameObject* marker = slotMarker_.Get()) {
        marker->SetActive(true);
        const glm::vec3 slot = ring.SlotPositionAt(plan_.toSlot);
        marker->transform().SetPosition({slot.x, kMarkerHeight, slot.z});
    }
    // A changed gear is marked where it stands after the swap: its slot in the new order.
    const std::vector<Gear*> order = RingOrder(ring, plan_.fromSlot, plan_.toSlot);
    std::size_t used = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const GameUnit* unit = order[i] ? order[i]->gameUnit.Get() : nullptr;
        if (!unit || !std::binary_search(plan_.changedGears.begin(), plan_.changedGears.end(), unit->id)) continue;
        // The pool grows only when its markers are used up: with two in it and three changed
        // gears, the third gear creates one.
        if (used == changedMarkers_.size()) {
            changedMarkers_.emplace_back(
                &CreateMarker("SwapLinkMarker", changedColor, kLinkInner, kLinkOuter, kLinkDashes));
        }
        if (GameObject* marker = changedMarkers_[used].Get()) {
            const glm::vec3 slot = ring.SlotPositionAt(static_cast<int>(i));
            marker->SetActive(true);
            marker->transform().SetPosition({slot.x, kMarkerHeight, slot.z});
        }
        ++used;
    }
    // Hides what a larger earlier plan left over: with four markers and two used, the last two go
    // dark.
    for (std::size_t i = used; i < changedMarkers_.size(); ++i) {
        if (GameObject* marker = changedMarkers_[i].Get()) marker->SetActive(false);
    }
    // Track returns early while the gear underneath stays the same, so this logs once per shown
    // plan and not once per move.
    services().eventLog().Write(
        "swap_preview", {{"from", plan_.fromSlot}, {"to", plan_.toSlot}, {"changed", IdList(plan_.changedGears)}});
}

void SwapPreviewer::Clear() {
    held_.Reset();
    under_.Reset();
    isShowing_ = false;
    plan_ = SwapPlan{};
    if (GameObject* marker = slotMarker_.Get()) marker->SetActive(false);
    for (const Handle<GameObject>& handle : changedMarkers_) {
        if (GameObject* marker = handle.Get()) marker->SetActive(false);
    }
}

int SwapPreviewer::shownMarkers() const {
    int shown = 0;
    if (const GameObject* marker = slotMarker_.Get(); marker && marker->activeSelf()) ++shown;
    for (const Handle<GameObject>& handle : changedMarkers_) {
        if (const GameObject* marker = handle.Get(); marker && marker->activeSelf()) ++shown;
    }
    return shown;
}

}  // namespace gw
