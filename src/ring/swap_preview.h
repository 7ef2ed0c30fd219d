// What a swap would do to the multiplier links, worked out before the release, and its markers on the ground.
#pragma once

#include <compare>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Gear;
class Material;
class Mesh;
class PlayfieldController;

// A multiplier's boost on a gear, by unit ids.
struct MultiplierLink {
    int multiplier = 0;
    int gear = 0;
    auto operator<=>(const MultiplierLink&) const = default;
};

// The links the ring would make with `order` laid out in its slots: each
// multiplier links every other gear its close search reaches from its slot.
// Sorted. Reads the gears only; the real links are left alone.
std::vector<MultiplierLink> PredictLinks(PlayfieldController& ring, const std::vector<Gear*>& order);

struct SwapPlan {
    int fromSlot = -1;                  // the held gear's
    int toSlot = -1;                    // the gear under it, the slot the held one would take
    std::vector<MultiplierLink> links;  // after the swap, once the ring settles
    std::vector<int> changedGears;      // unit ids of gears and multipliers whose links differ, ascending
};

// Null slots when either gear is off the ring.
SwapPlan PlanSwap(PlayfieldController& ring, Gear& held, Gear& under);

// While a gear is held over another: a solid ring on the slot it would take
// and a dashed one on the slot each gear whose links would change ends up in.
// Shapes, not colours, tell them apart.
class SwapPreviewer : public Component {
public:
    static constexpr float kPreviewReach = 1.3f;  // centre to centre: the held gear covers the other

    std::shared_ptr<const Material> markerMaterial;  // content; may be null
    Color slotColor{1.0f, 1.0f, 1.0f, 0.85f};
    Color changedColor{1.0f, 0.85f, 0.3f, 0.85f};
    Handle<PlayfieldController> playfield;  // received

    void Inject(const Container& container) override;
    void Start() override;
    // A held gear that dies, or a gear under it that does, takes the preview with it.
    void Update() override;

    // Called as the held gear moves; replans only when the gear under it changes.
    void Track(Gear& held);
    void Clear();
    const SwapPlan* current() const { return isShowing_ ? &plan_ : nullptr; }
    int shownMarkers() const;  // the slot's and the changed gears', while showing

private:
    GameObject& CreateMarker(const char* name, Color color, float inner, float outer, int dashes);
    void Show(Gear& held, Gear& under);

    SwapPlan plan_;
    bool isShowing_ = false;
    Handle<Gear> held_;
    Handle<Gear> under_;
    Handle<GameObject> slotMarker_;
    std::vector<Handle<GameObject>> changedMarkers_;  // a pool, grown as needed
};

}  // namespace gw
