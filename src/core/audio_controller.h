// The game's two audio channels, music and effects, behind static operations.
#pragma once

#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class AudioSource;
struct SFXModel;

// Sits on an object whose first child carries the music channel and whose
// second carries the effects channel. The state is class-wide: each scene's
// controller fills it anew when it starts.
class AudioController : public Component {
public:
    using Clip = std::shared_ptr<const AudioClip>;

    static Handle<AudioSource> music;
    static Handle<AudioSource> sfx;
    static float musicVolume;
    static float sfxVolume;
    static std::shared_ptr<const gw::SFXModel> SFXModel;
    static bool isPLayingSFX;

    static void TurnOnSound(bool isPlay);
    static void TurnOnMusic(bool isPlay, float duration);
    static void PauseMusic(bool isToPause, float duration);
    static void PlaySFX(const Clip& clip);
    static void PlayMusic(const Clip& clip);
    // Plays at most one clip every half second, on a routine of `host`.
    static void PlayOneShot(const Clip& clip, Component& host);

    void Start() override;

private:
    static void CheckMusicSettings();
};

}  // namespace gw
