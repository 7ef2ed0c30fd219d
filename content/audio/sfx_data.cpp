// Short synthesized effects and a soft ambient loop.
#include "content/audio/sfx_data.h"

#include "core/sfx_model.h"
#include "platform/audio/audio_clip.h"

namespace gw {
namespace {

SynthNote Note(float start, float duration, Waveform wave, float fromHz, float toHz, float gain,
               Envelope envelope = {}) {
    return {start, duration, wave, fromHz, toHz, gain, envelope};
}

std::shared_ptr<const AudioClip> Melody(const char* name, std::initializer_list<int> notes, float step,
                                        Waveform wave, float gain) {
    SynthRecipe recipe;
    float t = 0.0f;
    for (int n : notes) {
        const float hz = MidiNoteHz(n);
        recipe.notes.push_back(Note(t, step * 1.6f, wave, hz, hz, gain, {0.01f, 0.05f, 0.6f, 0.08f}));
        t += step;
    }
    return AudioClip::Synthesize(name, recipe);
}

}  // namespace

std::shared_ptr<const SFXModel> MakeSfxData() {
    auto model = std::make_shared<SFXModel>();
    {
        SynthRecipe pad;
        const int chord[] = {57, 60, 64, 67};
        for (int i = 0; i < 4; ++i) {
            const float hz = MidiNoteHz(chord[i]);
            pad.notes.push_back(Note(0.0f, 4.0f, Waveform::Triangle, hz, hz, 0.08f, {1.0f, 0.5f, 0.7f, 1.0f}));
        }
        model->ambientMusic = AudioClip::Synthesize("ambientMusic", pad);
    }
    model->victory = Melody("victory", {72, 76, 79, 84}, 0.12f, Waveform::Square, 0.18f);
    model->defeat = Melody("defeat", {67, 63, 60, 55}, 0.18f, Waveform::Triangle, 0.3f);
    {
        SynthRecipe hit;
        hit.notes.push_back(Note(0.0f, 0.09f, Waveform::Noise, 3000, 800, 0.35f, {0.001f, 0.03f, 0.3f, 0.04f}));
        hit.notes.push_back(Note(0.0f, 0.12f, Waveform::Sine, 220, 110, 0.4f, {0.001f, 0.05f, 0.4f, 0.05f}));
        model->mainGearHit = AudioClip::Synthesize("mainGearHit", hit);
    }
    model->coinStartFly = AudioClip::Synthesize("coinStartFly", {{Note(0, 0.12f, Waveform::Sine, 900, 1400, 0.3f)}});
    model->coinEndFly = AudioClip::Synthesize("coinEndFly", {{Note(0, 0.1f, Waveform::Sine, 1800, 2400, 0.3f)}});
    model->purchaseItem = Melody("purchaseItem", {76, 83}, 0.07f, Waveform::Sine, 0.3f);
    model->spendCoins = Melody("spendCoins", {88, 84, 88}, 0.05f, Waveform::Sine, 0.25f);
    model->error = AudioClip::Synthesize("error", {{Note(0, 0.2f, Waveform::Square, 160, 120, 0.2f)}});
    model->buttonPressed = AudioClip::Synthesize("buttonPressed", {{Note(0, 0.04f, Waveform::Triangle, 1200, 900, 0.3f)}});
    model->cardSelected = Melody("cardSelected", {79, 86}, 0.06f, Waveform::Triangle, 0.3f);
    return model;
}

UnitSounds MakeUnitSounds() {
    UnitSounds sounds;
    {
        SynthRecipe hit;
        hit.notes.push_back(Note(0, 0.06f, Waveform::Noise, 4000, 1500, 0.25f, {0.001f, 0.02f, 0.3f, 0.03f}));
        sounds.hit = AudioClip::Synthesize("unitHit", hit);
    }
    {
        SynthRecipe death;
        death.notes.push_back(Note(0, 0.25f, Waveform::Square, 320, 80, 0.18f, {0.002f, 0.05f, 0.5f, 0.1f}));
        death.notes.push_back(Note(0, 0.2f, Waveform::Noise, 1200, 300, 0.2f, {0.002f, 0.05f, 0.4f, 0.1f}));
        sounds.enemyDeath = AudioClip::Synthesize("enemyDeath", death);
    }
    {
        SynthRecipe destroyed;
        destroyed.notes.push_back(Note(0, 0.45f, Waveform::Saw, 180, 45, 0.2f, {0.002f, 0.1f, 0.5f, 0.2f}));
        destroyed.notes.push_back(Note(0, 0.35f, Waveform::Noise, 900, 120, 0.25f, {0.002f, 0.1f, 0.4f, 0.15f}));
        sounds.gearDestroy = AudioClip::Synthesize("gearDestroy", destroyed);
    }
    sounds.swing = AudioClip::Synthesize("swing", {{Note(0, 0.08f, Waveform::Noise, 2500, 600, 0.2f)}});
    sounds.shot = AudioClip::Synthesize("shot", {{Note(0, 0.07f, Waveform::Square, 1400, 500, 0.12f)}});
    sounds.area = AudioClip::Synthesize("area", {{Note(0, 0.3f, Waveform::Noise, 600, 200, 0.18f)}});
    sounds.zap = AudioClip::Synthesize("zap", {{Note(0, 0.15f, Waveform::Saw, 2000, 2600, 0.1f)}});
    sounds.heal = Melody("heal", {79, 84}, 0.05f, Waveform::Sine, 0.2f);
    sounds.pulse = AudioClip::Synthesize("pulse", {{Note(0, 0.12f, Waveform::Sine, 500, 900, 0.2f)}});
    return sounds;
}

}  // namespace gw
