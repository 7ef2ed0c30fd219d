// The sound clip catalogue, loaded from the resource "SFXData".
#pragma once

#include <memory>

namespace gw {

class AudioClip;

// Every clip may be empty.
struct SFXModel {
    using Clip = std::shared_ptr<const AudioClip>;
    // Music
    Clip ambientMusic;
    // SFX
    Clip victory;
    Clip defeat;
    Clip mainGearHit;
    Clip coinEndFly;
    Clip coinStartFly;
    Clip purchaseItem;
    Clip spendCoins;
    Clip error;
    // UI
    Clip buttonPressed;
    Clip cardSelected;
};

}  // namespace gw
