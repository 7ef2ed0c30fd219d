// The hook to the publisher's analytics SDK: waits for its initialisation.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"

namespace gw {

class VantorSDK : public Component {
public:
    void Awake() override;
    void OnDisable() override;
    void OnCorvexInitialized() {}

private:
    Subscription initialized_;
};

}  // namespace gw
