// Takes hit points off its unit, declares its death and flashes it white.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/color.h"
#include "platform/base/kept_block_allocator.h"
#include "platform/flow/event.h"
#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class GameUnit;
class MeshRenderer;

class DamageReceiver : public Component {
public:
    Handle<GameUnit> gameUnit;
    std::shared_ptr<const AudioClip> hitSFX;  // may be empty
    // Kept blocks: every spawned unit fills one, and a gone unit's room serves the next.
    std::vector<Handle<MeshRenderer>, KeptBlockAllocator<Handle<MeshRenderer>>> renderes;
    bool isPlayingHitEffect = false;

    void Start() override;
    void LateUpdate() override;

private:
    // The flash is eased here rather than by tweens: units are hit every frame in a fight, and tweens
    // would allocate their setters each time.
    enum class FlashPhase { None, Up, Down };

    void OnReceiveDamageEventListener(float damage);
    Routine PlayHitEffect();
    void BeginFlashPhase(FlashPhase phase);
    void ApplyFlash(float eased);
    Color& FlashFrom(std::size_t renderer);

    Subscription damaged_;
    FlashPhase flashPhase_ = FlashPhase::None;
    float flashElapsed_ = 0.0f;
    std::int64_t flashPhaseFrame_ = 0;  // the phase first advances on the frame after this one
    // Per renderer, where the phase started. A unit's few renderers are kept in place, so that a hit
    // allocates nothing; any past those go in flashFromRest_.
    static constexpr std::size_t kFlashInPlace = 4;
    std::array<Color, kFlashInPlace> flashFromInPlace_{};
    std::vector<Color> flashFromRest_;
    std::size_t flashCount_ = 0;  // renderers when the phase began
};

}  // namespace gw
