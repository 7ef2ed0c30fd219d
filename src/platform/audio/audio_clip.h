// A short mono sound held in memory, and the synthesizer that makes one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gw {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Level over one note's life: a linear rise over `attack`, a fall to
// `sustain` over `decay`, then a linear fade to zero over the last `release`
// seconds of the note. Phases are squeezed to fit a note shorter than them.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.02f;
};

// One sound inside a recipe. Pitch glides from startHz to endHz over the note
// (evenly in octaves, as the ear hears it). For Noise the frequency is how
// often a new random value is drawn: low values rumble, 0 means white noise.
struct SynthNote {
    float start = 0.0f;  // seconds from the clip's start
    float duration = 0.1f;
    Waveform wave = Waveform::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float gain = 0.5f;
    Envelope envelope{};
};

// Notes are mixed by adding them up, then clamped to -1..1.
struct SynthRecipe {
    std::vector<SynthNote> notes;
    float length = 0.0f;     // seconds; 0: until the last note ends
    std::uint32_t seed = 1;  // for Noise notes; the same recipe always gives the same samples
};

// Whether a clip's samples are worked out, or only how many there are: a run
// that plays through a silent device keeps every clip's length and its timing.
enum class Synthesis { Heard, LengthOnly };

// Frequency of a MIDI note number (69 = A4 = 440 Hz), for writing melodies.
float MidiNoteHz(int note);

// Mono float samples in -1..1 at kSampleRate. Clips are immutable and shared,
// so one clip can sound on many channels at once.
class AudioClip {
public:
    static constexpr int kSampleRate = 22050;

    AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {}

    static std::shared_ptr<const AudioClip> Synthesize(std::string name, const SynthRecipe& recipe,
                                                       Synthesis synthesis = Synthesis::Heard);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    double duration() const { return static_cast<double>(samples_.size()) / kSampleRate; }

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace gw
