// The clip synthesizer: length, sample range, envelopes, pitch and repeatability.
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "support/param_name.h"

namespace gw {
namespace {

// The kinds of sound the game needs, written the way game code would.
struct RecipeCase {
    const char* label;
    SynthRecipe recipe;
    // Expected length: the latest start plus duration among the notes, or the recipe's own length
    // where one is set. Envelopes add nothing to it, as the release lies inside the note's
    // duration.
    float seconds;
};

// gtest finds this by argument-dependent lookup and prints the label in failures instead of the
// raw bytes of the struct.
void PrintTo(const RecipeCase& c, std::ostream* out) { *out << c.label; }

SynthRecipe Jingle() {
    SynthRecipe r;
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const float hz = MidiNoteHz(notes[i]);
        // Starts are 0.12 s apart and the first three notes last 0.14 s, so neighbours overlap by
        // 0.02 s and leave no gap. The last note begins at 0.36 s and lasts 0.5 s, which gives the
        // 0.86 s expected in the table.
        r.notes.push_back({.start = 0.12f * static_cast<float>(i),
                           .duration = i == 3 ? 0.5f : 0.14f,
                           .wave = Waveform::Triangle,
                           .startHz = hz,
                           .endHz = hz,
                           .gain = 0.6f});
    }
    return r;
}

SynthRecipe MusicLoop() {
    SynthRecipe r;
    r.length = 4.0f;
    const int roots[] = {57, 53, 48, 55};
    for (int bar = 0; bar < 4; ++bar) {
        // Root, four and seven semitones up form a major chord. Three voices at gain 0.2 add up to
        // at most 0.6, so the loop stays clear of the clamp.
        for (int step : {0, 4, 7}) {
            const float hz = MidiNoteHz(roots[bar] + step);
            // Each chord fills its one-second bar and its release ends with the bar, so the last
            // one fades out exactly at the fixed length of 4 s.
            r.notes.push_back({.start = static_cast<float>(bar),
                               .duration = 1.0f,
                               .wave = Waveform::Sine,
                               .startHz = hz,
                               .endHz = hz,
                               .gain = 0.2f,
                               .envelope = {.attack = 0.2f, .decay = 0.3f, .sustain = 0.7f, .release = 0.3f}});
        }
    }
    return r;
}

// Layers that start together take the length of the longest, as in "hit" with 0.12 s and 0.15 s;
// notes in sequence add up, as in "coin" with 0.06 + 0.2 = 0.26 s.
const RecipeCase kRecipes[] = {
    {"hit",
     {.notes = {{.duration = 0.12f,
                 .wave = Waveform::Noise,
                 .startHz = 0.0f,
                 .endHz = 0.0f,
                 .gain = 0.8f,
                 .envelope = {.attack = 0.001f, .decay = 0.08f, .sustain = 0.0f, .release = 0.01f}},
                {.duration = 0.15f, .wave = Waveform::Sine, .startHz = 180.0f, .endHz = 60.0f, .gain = 0.7f}}},
     0.15f},
    {"coin",
     {.notes = {{.duration = 0.06f, .wave = Waveform::Square, .startHz = 988.0f, .endHz = 988.0f, .gain = 0.3f},
                {.start = 0.06f,
                 .duration = 0.2f,
                 .wave = Waveform::Square,
                 .startHz = 1319.0f,
                 .endHz = 1319.0f,
                 .gain = 0.3f}}},
     0.26f},
    {"click", {.notes = {{.duration = 0.02f, .wave = Waveform::Noise, .startHz = 6000.0f, .endHz = 2000.0f}}}, 0.02f},
    {"defeat",
     {.notes = {{.duration = 0.9f, .wave = Waveform::Saw, .startHz = 330.0f, .endHz = 110.0f, .gain = 0.5f},
                {.duration = 0.9f, .wave = Waveform::Noise, .startHz = 200.0f, .endHz = 50.0f, .gain = 0.2f}}},
     0.9f},
    {"victory", Jingle(), 0.86f},
    {"music_loop", MusicLoop(), 4.0f},
    // Loud layers must be clamped, not wrap or leave the range.
    {"overdriven",
     {.notes = {{.duration = 0.1f, .wave = Waveform::Square, .startHz = 100.0f, .endHz = 100.0f, .gain = 2.0f},
                {.duration = 0.1f, .wave = Waveform::Saw, .startHz = 150.0f, .endHz = 150.0f, .gain = 2.0f}}},
     0.1f},
};

class SynthRecipeTest : public testing::TestWithParam<RecipeCase> {};

TEST_P(SynthRecipeTest, MakesAnAudibleClipOfTheRightLengthInRange) {
    const RecipeCase& c = GetParam();
    const auto clip = AudioClip::Synthesize(c.label, c.recipe);
    EXPECT_EQ(clip->name(), c.label);
    // Rounds to the nearest sample, since the float product can land just below a whole number and
    // truncation would then expect one sample too few.
    EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(std::lround(c.seconds * AudioClip::kSampleRate)));
    EXPECT_NEAR(clip->duration(), static_cast<double>(c.seconds), 1e-4);
    float peak = 0.0f;
    for (float s : clip->samples()) {
        // ASSERT stops at the first bad sample, which avoids a separate failure for each of
        // thousands of them.
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_LE(std::fabs(s), 1.0f);
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.05f) << "silent clip";
}

TEST_P(SynthRecipeTest, IsTheSameEveryTime) {
    // The names differ on purpose: equal samples then also show that the name has no influence on
    // the noise.
    const auto a = AudioClip::Synthesize("a", GetParam().recipe);
    const auto b = AudioClip::Synthesize("b", GetParam().recipe);
    EXPECT_EQ(a->samples(), b->samples());
}

// A run nobody hears keeps each clip's name and length, so what waits on a clip waits as long.
TEST_P(SynthRecipeTest, LengthOnlyGivesASilentClipAsLongAsTheHeardOne) {
    const RecipeCase& c = GetParam();
    const auto heard = AudioClip::Synthesize(c.label, c.recipe);
    const auto silent = AudioClip::Synthesize(c.label, c.recipe, Synthesis::LengthOnly);
    EXPECT_EQ(silent->name(), c.label);
    EXPECT_EQ(silent->samples().size(), heard->samples().size());
    for (float s : silent->samples()) ASSERT_EQ(s, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SynthRecipeTest, testing::ValuesIn(kRecipes), test::LabelName{});

TEST(Synthesizer, NoiseFollowsTheSeed) {
    SynthRecipe recipe{.notes = {{.duration = 0.05f, .wave = Waveform::Noise, .startHz = 0.0f, .endHz = 0.0f}}};
    const auto first = AudioClip::Synthesize("n", recipe);
    // The samples can differ only if the default seed is not 2, so changing that default to 2
    // would break this test.
    recipe.seed = 2;
    EXPECT_NE(first->samples(), AudioClip::Synthesize("n", recipe)->samples());
}

TEST(Synthesizer, MusicLoopStartsAndEndsSilentSoItRepeatsWithoutAClick) {
    const auto clip = AudioClip::Synthesize("loop", MusicLoop());
    const std::vector<float>& s = clip->samples();
    EXPECT_NEAR(s.front(), 0.0f, 1e-3f);
    // The tolerance is wider than at the front because the last sample lies just before the end of
    // the release, where the level has almost but not quite reached zero.
    EXPECT_NEAR(s.back(), 0.0f, 1e-2f);
}

TEST(Synthesizer, EnvelopeShapesTheLevel) {
    // A full-scale square wave shows the envelope directly as its magnitude.
    const SynthRecipe recipe{
        .notes = {{.duration = 1.0f,
                   .wave = Waveform::Square,
                   .startHz = 50.0f,
                   .endHz = 50.0f,
                   .gain = 1.0f,
                   .envelope = {.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.2f}}}};
    const auto clip = AudioClip::Synthesize("env", recipe);
    // Takes the magnitude to remove the square wave's sign. The time must stay below 1.0 s, which
    // would index one past the last sample; the final check therefore uses 0.9999.
    const auto at = [&](double seconds) {
        return std::fabs(clip->samples()[static_cast<std::size_t>(seconds * AudioClip::kSampleRate)]);
    };
    EXPECT_NEAR(at(0.0), 0.0f, 1e-3f);
    EXPECT_NEAR(at(0.05), 0.5f, 1e-2f);  // halfway up the attack
    EXPECT_NEAR(at(0.1), 1.0f, 1e-2f);
    // The decay runs from 0.1 s to 0.3 s and falls from 1.0 to 0.5, so its midpoint is 0.75.
    EXPECT_NEAR(at(0.2), 0.75f, 1e-2f);  // halfway down the decay
    EXPECT_NEAR(at(0.5), 0.5f, 1e-2f);   // sustain
    // The release takes the last 0.2 s, from 0.8 s to 1.0 s, and falls from the sustain level of
    // 0.5, which leaves 0.25 at its middle.
    EXPECT_NEAR(at(0.9), 0.25f, 1e-2f);  // halfway through the release
    EXPECT_NEAR(at(0.9999), 0.0f, 1e-2f);
}

// Counts upward zero crossings of a stretch of samples, which gives its pitch.
double PitchHz(const std::vector<float>& s, double from, double to) {
    const auto first = static_cast<std::size_t>(from * AudioClip::kSampleRate);
    const auto last = static_cast<std::size_t>(to * AudioClip::kSampleRate);
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        // Strict on one side only, so a sample of exactly zero is not counted twice.
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    }
    // Over 0.1 s one crossing more or less shifts the result by 10 Hz, which is why callers allow
    // at least 15 Hz.
    return crossings / (to - from);
}

TEST(Synthesizer, PitchGlidesEvenlyInOctaves) {
    const SynthRecipe recipe{.notes = {{.duration = 2.0f, .startHz = 200.0f, .endHz = 800.0f, .gain = 1.0f}}};
    const auto clip = AudioClip::Synthesize("sweep", recipe);
    // Two octaves over two seconds: one octave a second, so 400 Hz at the middle.
    EXPECT_NEAR(PitchHz(clip->samples(), 0.1, 0.2), 200.0 * std::exp2(0.15), 15.0);
    // A glide that rose evenly in hertz would already be at 500 Hz here, far outside the
    // tolerance.
    EXPECT_NEAR(PitchHz(clip->samples(), 0.95, 1.05), 400.0, 15.0);
    // The middle of this stretch is 1.85 s, so about 721 Hz is expected. The margin is wider
    // because the pitch climbs faster in hertz near the end.
    EXPECT_NEAR(PitchHz(clip->samples(), 1.8, 1.9), 200.0 * std::exp2(1.85), 30.0);
}

TEST(Synthesizer, NotesLandAtTheirStartAndAFixedLengthCutsThem) {
    // The note would run from 0.5 s to 1.5 s, so the fixed length of 1 s drops its second half.
    SynthRecipe recipe{.notes = {{.start = 0.5f, .duration = 1.0f, .wave = Waveform::Square, .gain = 1.0f}}};
    recipe.length = 1.0f;
    const auto clip = AudioClip::Synthesize("late", recipe);
    ASSERT_EQ(clip->samples().size(), static_cast<std::size_t>(AudioClip::kSampleRate));
    const auto half = static_cast<std::size_t>(AudioClip::kSampleRate / 2);
    for (std::size_t i = 0; i < half; ++i) ASSERT_EQ(clip->samples()[i], 0.0f) << i;
    // Looks a little way into the note, since an attack could still hold its very first samples
    // near zero.
    EXPECT_GT(std::fabs(clip->samples()[half + 2205]), 0.9f);
}

TEST(Synthesizer, NothingToPlayGivesAnEmptyClip) {
    EXPECT_TRUE(AudioClip::Synthesize("empty", SynthRecipe{})->samples().empty());
    // Notes with zero or negative duration add no length, and with no fixed length set the clip
    // has no samples at all.
    const SynthRecipe zero{.notes = {{.duration = 0.0f}, {.duration = -1.0f}}};
    EXPECT_TRUE(AudioClip::Synthesize("zero", zero)->samples().empty());
}

TEST(Synthesizer, MidiNotesFollowEqualTemperament) {
    // Note 69 is the 440 Hz reference and twelve semitones double it. Note 60 lies nine below: 440
    // * 2^(-9/12) is about 261.63.
    EXPECT_FLOAT_EQ(MidiNoteHz(69), 440.0f);
    EXPECT_FLOAT_EQ(MidiNoteHz(81), 880.0f);
    EXPECT_NEAR(MidiNoteHz(60), 261.63f, 0.01f);
}

}  // namespace
}  // namespace gw
