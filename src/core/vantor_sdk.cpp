// Subscribes to the SDK's initialisation notification until it comes.
#include "core/vantor_sdk.h"

#include "platform/analytics/analytics_sdk.h"
#include "platform/app/services.h"

namespace gw {

void VantorSDK::Awake() {
    AnalyticsSdk& sdk = services().analytics();
    if (sdk.IsInitialized()) return;
    initialized_ = sdk.OnInitialized().Subscribe([this] { OnCorvexInitialized(); });
}

void VantorSDK::OnDisable() { initialized_.Reset(); }

}  // namespace gw
