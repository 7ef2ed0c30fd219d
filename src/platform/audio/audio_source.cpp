// The audio source opens its channel on first use and closes it with itself.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/app/services.h"
#include "platform/base/clock.h"

namespace gw {

// Drives one device channel on behalf of a scene component. Play, PlayOneShot and Awake reach the
// device through EnsureChannel, which opens the channel once and remembers it in device_ and
// channel_. The other methods test device_ first, so a source that never opened a channel has
// nothing to stop or close and reports that it is not playing.
AudioSource::~AudioSource() {
    if (device_) device_->CloseChannel(channel_);
}

AudioChannel AudioSource::EnsureChannel() {
    if (!device_) {
        device_ = &services().audio();
        channel_ = device_->OpenChannel();
        // A volume set before the channel existed was only stored in volume_, so it is handed over
        // here.
        device_->SetVolume(channel_, volume_);
    }
    return channel_;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_) device_->SetVolume(channel_, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    const AudioChannel channel = EnsureChannel();
    device_->Play(channel, clip_, loop_);
}

void AudioSource::Stop() {
    if (device_) device_->Stop(channel_);
}

bool AudioSource::isPlaying() const { return device_ && device_->IsPlaying(channel_); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    const AudioChannel channel = EnsureChannel();
    device_->PlayOneShot(channel, std::move(clip), volumeScale);
}

void AudioSource::Awake() {
    EnsureChannel();  // while the scene loads, not at its first sound
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace gw
