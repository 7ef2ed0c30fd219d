// A gear's cooldown bar: rises with the ring's steps, empties on every attack.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "screens/bar_fill.h"

namespace gw {

class AttackBase;
class GameController;
class GameUnit;
class Image;

// On the gear's object, after its attack so that a ring step has charged the
// attack before the bar reads it. A unit with no attack, or whose model needs
// no cooldown, has nothing to show: its bar is hidden for good.
class CooldownHUD : public Component {
public:
    static constexpr float kFillSeconds = 0.1f;

    Handle<Image> sliderFilledImage;        // set with the content
    Handle<GameUnit> gameUnit;              // looked up when it starts
    Handle<AttackBase> attackBase;          // looked up when it starts
    Handle<GameController> gameController;  // received
    Handle<GameObject> sliderHolder;        // set with the content; hidden when there is nothing to show

    void Inject(const Container& container) override;
    void Start() override;
    void Update() override;

private:
    void OnGearsRotationEventListener();
    void OnAttackEventListener(GameUnit* target);
    // The model's cooldown, or 0 when there is no unit, model or attack to read.
    float Cooldown() const;

    BarFill fill_;
    Subscription rotation_;
    Subscription attacked_;
};

}  // namespace gw
