// The clip synthesizer: notes with pitch glides and envelopes, mixed into one buffer.
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gw {
namespace {

// Turns a recipe of notes into one buffer of mono samples. Synthesize fixes the buffer's length,
// then passes each note with its own seed to AddNote, which adds the waveform or held noise, times
// gain and envelope level, onto what earlier notes left there. Phase and noise state start afresh
// for each note, so the buffer is all that notes share.
std::size_t SampleIndex(float seconds) {
    // Negated so that NaN gives 0 too, as zero and negative times do.
    if (!(seconds > 0.0f)) return 0;
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * AudioClip::kSampleRate));
}

// xorshift32: tiny, and the same on every platform.
class NoiseSource {
public:
    // A zero state would stay zero through every shift and xor, so a zero seed is replaced.
    explicit NoiseSource(std::uint32_t seed) : state_(seed != 0 ? seed : 0x2545F491u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2, so the
        // result is -1 up to just under 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Phase 0..1 to a value in -1..1; every shape but Square starts at 0 so notes
// begin without a click.
float Shape(Waveform wave, double phase) {
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle: {
            // Rises to 1 at phase 0.25, falls through 0 at 0.5 to -1 at 0.75, then climbs back to
            // 0.
            const double v = phase < 0.25 ? 4.0 * phase : phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0;
            return static_cast<float>(v);
        }
        case Waveform::Saw: {
            // The half-cycle shift puts the jump from 1 to -1 at phase 0.5 instead of at the
            // note's start.
            const double shifted = phase + 0.5;
            return static_cast<float>(2.0 * (shifted - std::floor(shifted)) - 1.0);
        }
        case Waveform::Noise:
            break;
    }
    return 0.0f;
}

float Level(const Envelope& e, float t, float duration) {
    float attack = std::max(e.attack, 0.0f);
    float decay = std::max(e.decay, 0.0f);
    float release = std::max(e.release, 0.0f);
    const float total = attack + decay + release;
    // With the default envelope (0.005 + 0.02 s) a 0.01 s note is squeezed by 0.4, to a 0.002 s
    // attack and a 0.008 s release.
    if (total > duration && total > 0.0f) {
        const float squeeze = duration / total;
        attack *= squeeze;
        decay *= squeeze;
        release *= squeeze;
    }
    const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    float level = sustain;
    // A zero attack or decay never enters its branch, so neither division sees a zero.
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
    }
    const float untilEnd = duration - t;
    if (untilEnd < release) level *= std::max(untilEnd, 0.0f) / release;
    return level;
}

void AddNote(std::vector<float>& out, const SynthNote& note, std::uint32_t seed) {
    if (!(note.duration > 0.0f)) return;
    const std::size_t first = SampleIndex(note.start);
    const std::size_t count = SampleIndex(note.duration);
    if (first >= out.size()) return;
    // A note running past the buffer is cut there, without its release fade.
    const std::size_t last = std::min(out.size(), first + count);

    const double rate = AudioClip::kSampleRate;
    const double startHz = std::max(static_cast<double>(note.startHz), 0.0);
    const double endHz = std::max(static_cast<double>(note.endHz), 0.0);
    // The octave glide divides by startHz and needs a ratio above zero; otherwise the glide is
    // linear. Halfway from 440 to 880 Hz it gives about 622 Hz, not 660.
    const bool glideInOctaves = startHz > 0.0 && endHz > 0.0;
    const double duration = static_cast<double>(note.duration);

    NoiseSource noise(seed);
    float held = noise.Next();
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        const double along = t / duration;
        const double hz =
            glideInOctaves ? startHz * std::pow(endHz / startHz, along) : startHz + (endHz - startHz) * along;
        float value = 0.0f;
        if (note.wave == Waveform::Noise) {
            phase += hz / rate;
            // At 2205 Hz phase grows by 0.1 a sample, so each value is held for about ten; at 0
            // Hz, or at the sample rate and above, every sample draws anew.
            if (hz <= 0.0 || hz >= rate || phase >= 1.0) {
                held = noise.Next();
                phase -= std::floor(phase);
            }
            value = held;
        } else {
            // Read before phase advances, so the first sample is at phase 0; the wrap below keeps
            // phase in the range Shape expects.
            value = Shape(note.wave, phase);
            phase += hz / rate;
            phase -= std::floor(phase);
        }
        out[i] += value * note.gain * Level(note.envelope, static_cast<float>(t), note.duration);
    }
}

}  // namespace

// Twelve notes double the frequency: 81 gives 880 Hz, 57 gives 220 Hz.
float MidiNoteHz(int note) { return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f); }

std::shared_ptr<const AudioClip> AudioClip::Synthesize(std::string name, const SynthRecipe& recipe,
                                                       Synthesis synthesis) {
    std::size_t length = SampleIndex(recipe.length);
    if (length == 0) {
        for (const SynthNote& note : recipe.notes) {
            // Start and duration are rounded separately, as in AddNote, so the last note fits
            // whole: 0.5 s + 0.1 s gives 11025 + 2205 samples.
            if (note.duration > 0.0f) length = std::max(length, SampleIndex(note.start) + SampleIndex(note.duration));
        }
    }
    std::vector<float> samples(length, 0.0f);
    if (synthesis == Synthesis::LengthOnly)
        return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
    // Advances for every note whatever its waveform, so inserting a note changes the noise of
    // those after it.
    std::uint32_t noteSeed = recipe.seed;
    for (const SynthNote& note : recipe.notes) {
        // A stream per note, so notes of noise layered together do not move in step.
        noteSeed = noteSeed * 1664525u + 1013904223u;
        AddNote(samples, note, noteSeed);
    }
    // Clamped only after the whole sum: 0.8 + 0.8 - 0.7 ends at 0.9, where clamping after each
    // note would give 0.3.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace gw
