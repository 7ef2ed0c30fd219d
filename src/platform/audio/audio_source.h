// A component that plays sounds: one channel of the engine's audio device.
#pragma once

#include <memory>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/scene/component.h"

namespace gw {

class AudioClip;

// Plays `clip` with Play, and any clip on top of it with PlayOneShot. Every
// sound of the source follows its volume as it changes, one-shots included,
// so fading the source out silences them too. Nothing plays while the source
// is not active and enabled: disabling it stops it, and enabling it again
// does not resume. isPlaying() counts one-shots too; Stop ends them as well.
// `clip` and `loop` take effect at the next Play.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // So that a source added outside a scene build can still play on awake.
    explicit AudioSource(std::shared_ptr<const AudioClip> clip, bool loop = false)
        : clip_(std::move(clip)), loop_(loop) {}
    ~AudioSource() override;

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Plays `clip` when the component wakes.
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    void Play();
    void Stop();
    bool isPlaying() const;
    // At the source's volume times `volumeScale` (0..1).
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    void Awake() override;
    void OnDisable() override;

private:
    AudioChannel EnsureChannel();

    // Kept so the destructor need not reach the engine through the object.
    AudioDevice* device_ = nullptr;
    AudioChannel channel_ = 0;
    float volume_ = 1.0f;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool playOnAwake_ = true;
};

}  // namespace gw
