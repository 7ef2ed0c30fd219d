// A unit's health bar: hidden until the unit is first hurt, then following its hit points.
#pragma once

#include <cstdint>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "screens/bar_fill.h"

namespace gw {

class GameUnit;
class Image;

// On the unit's object. Each damage or healing event refreshes the bar one
// frame later, when the hit has been applied; a killing hit hides it then.
// Healing alone never shows a hidden bar.
class UnitHUD : public Component {
public:
    static constexpr float kFillSeconds = 0.25f;

    Handle<GameUnit> gameUnit;        // looked up when it starts
    Handle<GameObject> sliderHolder;  // set with the content
    Handle<Image> sliderFilledImage;  // set with the content

    void Start() override;
    void Update() override;

private:
    void OnReceiveDamageEventListener(float damage);
    void UpdateHP();
    void ChangeSliderWithDElay();

    BarFill fill_;
    std::int64_t refreshAfterFrame_ = -1;  // none pending below 0
    Subscription damaged_;
    Subscription healed_;
};

}  // namespace gw
