// Short synthesized effects and a soft ambient loop.
#include "content/audio/sfx_data.h"

#include "core/sfx_model.h"
#include "platform/audio/audio_clip.h"

namespace gw {
namespace {

// Builds the game's sounds from recipes of timed notes. Note packs one note, a Synth turns a
// finished recipe into a named clip, and its Melody method writes the recipe itself from a list of
// note numbers. MakeSfxData and MakeUnitSounds each create their own Synth, so the Synthesis
// argument they receive reaches every clip they return. They share no state and can be called in
// either order.
SynthNote Note(float start, float duration, Waveform wave, float fromHz, float toHz, float gain,
               Envelope envelope = {}) {
    // Values match by position, and most are floats, so a swapped pair would still compile.
    return {start, duration, wave, fromHz, toHz, gain, envelope};
}

// Makes clips with or without their waveforms: a run nobody hears needs only their lengths.
class Synth {
public:
    explicit Synth(Synthesis synthesis) : synthesis_(synthesis) {}

    std::shared_ptr<const AudioClip> operator()(const char* name, const SynthRecipe& recipe) const {
        return AudioClip::Synthesize(name, recipe, synthesis_);
    }

    // Notes start one step apart but last 1.6 steps, so each overlaps the next. With four notes
    // and a step of 0.12, they start at 0, 0.12, 0.24 and 0.36, last 0.192 each, and the tune ends
    // at 0.552. An empty list gives a recipe without notes.
    std::shared_ptr<const AudioClip> Melody(const char* name, std::initializer_list<int> notes, float step,
                                            Waveform wave, float gain) const {
        SynthRecipe recipe;
        float t = 0.0f;
        for (int n : notes) {
            const float hz = MidiNoteHz(n);
            // The same frequency at both ends keeps the pitch steady through the note.
            recipe.notes.push_back(Note(t, step * 1.6f, wave, hz, hz, gain, {0.01f, 0.05f, 0.6f, 0.08f}));
            t += step;
        }
        return (*this)(name, recipe);
    }

private:
    Synthesis synthesis_;
};

}  // namespace

std::shared_ptr<const SFXModel> MakeSfxData(Synthesis synthesis) {
    const Synth synth(synthesis);
    auto model = std::make_shared<SFXModel>();
    {
        SynthRecipe pad;
        // The loop's 4 is this array's length, so change both together.
        const int chord[] = {57, 60, 64, 67};
        for (int i = 0; i < 4; ++i) {
            const float hz = MidiNoteHz(chord[i]);
            // All four notes start at 0, so they sound as one chord. Each gain is small because
            // they add up, here to 0.32.
            pad.notes.push_back(Note(0.0f, 4.0f, Waveform::Triangle, hz, hz, 0.08f, {1.0f, 0.5f, 0.7f, 1.0f}));
        }
        model->ambientMusic = synth("ambientMusic", pad);
    }
    // Rising notes for a win; the defeat tune below falls, more slowly.
    model->victory = synth.Melody("victory", {72, 76, 79, 84}, 0.12f, Waveform::Square, 0.18f);
    model->defeat = synth.Melody("defeat", {67, 63, 60, 55}, 0.18f, Waveform::Triangle, 0.3f);
    {
        SynthRecipe hit;
        hit.notes.push_back(Note(0.0f, 0.09f, Waveform::Noise, 3000, 800, 0.35f, {0.001f, 0.03f, 0.3f, 0.04f}));
        // The tone drops an octave and outlasts the noise burst by 0.03 seconds.
        hit.notes.push_back(Note(0.0f, 0.12f, Waveform::Sine, 220, 110, 0.4f, {0.001f, 0.05f, 0.4f, 0.05f}));
        model->mainGearHit = synth("mainGearHit", hit);
    }
    // The outer braces make the recipe and the inner ones its list of one note. The envelope is
    // left at its default.
    model->coinStartFly = synth("coinStartFly", {{Note(0, 0.12f, Waveform::Sine, 900, 1400, 0.3f)}});
    model->coinEndFly = synth("coinEndFly", {{Note(0, 0.1f, Waveform::Sine, 1800, 2400, 0.3f)}});
    model->purchaseItem = synth.Melody("purchaseItem", {76, 83}, 0.07f, Waveform::Sine, 0.3f);
    model->spendCoins = synth.Melody("spendCoins", {88, 84, 88}, 0.05f, Waveform::Sine, 0.25f);
    model->error = synth("error", {{Note(0, 0.2f, Waveform::Square, 160, 120, 0.2f)}});
    model->buttonPressed = synth("buttonPressed", {{Note(0, 0.04f, Waveform::Triangle, 1200, 900, 0.3f)}});
    model->cardSelected = synth.Melody("cardSelected", {79, 86}, 0.06f, Waveform::Triangle, 0.3f);
    return model;
}

UnitSounds MakeUnitSounds(Synthesis synthesis) {
    const Synth synth(synthesis);
    UnitSounds sounds;
    {
        SynthRecipe hit;
        hit.notes.push_back(Note(0, 0.06f, Waveform::Noise, 4000, 1500, 0.25f, {0.001f, 0.02f, 0.3f, 0.03f}));
        sounds.hit = synth("unitHit", hit);
    }
    {
        SynthRecipe death;
        death.notes.push_back(Note(0, 0.25f, Waveform::Square, 320, 80, 0.18f, {0.002f, 0.05f, 0.5f, 0.1f}));
        death.notes.push_back(Note(0, 0.2f, Waveform::Noise, 1200, 300, 0.2f, {0.002f, 0.05f, 0.4f, 0.1f}));
        sounds.enemyDeath = synth("enemyDeath", death);
    }
    {
        SynthRecipe destroyed;
        // Falls two octaves, from 180 to 45, and rings 0.1 seconds longer than the noise.
        destroyed.notes.push_back(Note(0, 0.45f, Waveform::Saw, 180, 45, 0.2f, {0.002f, 0.1f, 0.5f, 0.2f}));
        destroyed.notes.push_back(Note(0, 0.35f, Waveform::Noise, 900, 120, 0.25f, {0.002f, 0.1f, 0.4f, 0.15f}));
        sounds.gearDestroy = synth("gearDestroy", destroyed);
    }
    sounds.swing = synth("swing", {{Note(0, 0.08f, Waveform::Noise, 2500, 600, 0.2f)}});
    sounds.shot = synth("shot", {{Note(0, 0.07f, Waveform::Square, 1400, 500, 0.12f)}});
    sounds.area = synth("area", {{Note(0, 0.3f, Waveform::Noise, 600, 200, 0.18f)}});
    sounds.zap = synth("zap", {{Note(0, 0.15f, Waveform::Saw, 2000, 2600, 0.1f)}});
    sounds.heal = synth.Melody("heal", {79, 84}, 0.05f, Waveform::Sine, 0.2f);
    sounds.pulse = synth("pulse", {{Note(0, 0.12f, Waveform::Sine, 500, 900, 0.2f)}});
    return sounds;
}

}  // namespace gw
