// The sound catalogue "SFXData", synthesized at start-up.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace gw {

struct SFXModel;

std::shared_ptr<const SFXModel> MakeSfxData(Synthesis synthesis);

// Clips the unit templates carry themselves.
struct UnitSounds {
    std::shared_ptr<const AudioClip> hit;
    std::shared_ptr<const AudioClip> enemyDeath;
    std::shared_ptr<const AudioClip> gearDestroy;
    // One per attack kind.
    std::shared_ptr<const AudioClip> swing;
    std::shared_ptr<const AudioClip> shot;
    std::shared_ptr<const AudioClip> area;
    std::shared_ptr<const AudioClip> zap;
    std::shared_ptr<const AudioClip> heal;
    std::shared_ptr<const AudioClip> pulse;
};
UnitSounds MakeUnitSounds(Synthesis synthesis);

}  // namespace gw
