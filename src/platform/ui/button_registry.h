// Every awake button of a scene, so that the UI pass finds the tints without walking the scene.
#pragma once

#include <vector>

#include "platform/scene/scene.h"

namespace gw {

class Button;

// A button joins when it first wakes and leaves when it is destroyed; whether
// it tints (active, enabled) is read live. Kept in scene order, by object
// creation and then component order, so tints sharing a graphic multiply in
// the same order every frame.
class ButtonRegistry final : public SceneSystem {
public:
    explicit ButtonRegistry(Scene& scene);

    void Join(Button& button);
    void Leave(Button& button);
    const std::vector<Button*>& buttons() const { return buttons_; }

private:
    std::vector<Button*> buttons_;
};

}  // namespace gw
