// Haptics: the event-log line per preset, the master switch, and the SDL backend without a motor.
#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "support/event_lines.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Collects the preset of each "haptic" line in the order logged, so one comparison checks both
// which presets were played and which were left out.
std::vector<std::string> PlayedPresets(test::EventLines& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines.Of("haptic")) out.push_back(line["preset"].get<std::string>());
    return out;
}

struct PresetCase {
    const char* label;
    HapticPreset preset;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// PresetCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.label; }

class HapticPresetTest : public testing::TestWithParam<PresetCase> {};

TEST_P(HapticPresetTest, PlayWritesTheLogLineWithThePresetName) {
    test::TestEngine run;
    // Declared after run, so it is destroyed while the engine it was built from still exists.
    test::EventLines lines(run.engine);
    // Frames count from 0: after this single Step the line is still expected to carry frame 0.
    run.Step();
    run.engine.haptics().Play(GetParam().preset);
    const auto haptic = lines.Of("haptic");
    ASSERT_EQ(haptic.size(), 1u);
    EXPECT_EQ(haptic[0]["preset"], GetParam().label);
    EXPECT_EQ(haptic[0]["frame"], 0);
    EXPECT_EQ(haptic[0].size(), 4u) << haptic[0];  // t, frame, event, preset
}

// Each label is also the expected text in the log, so it must match the logged preset name letter
// for letter.
const PresetCase kPresets[] = {
    {"LightImpact", HapticPreset::LightImpact},
    {"MediumImpact", HapticPreset::MediumImpact},
    {"Success", HapticPreset::Success},
    {"Failure", HapticPreset::Failure},
};

INSTANTIATE_TEST_SUITE_P(Presets, HapticPresetTest, testing::ValuesIn(kPresets), test::LabelName{});

TEST(Haptics, MasterSwitchSilencesPlayUntilTurnedBackOn) {
    test::TestEngine run;
    test::EventLines lines(run.engine);
    Haptics& haptics = run.engine.haptics();
    EXPECT_TRUE(haptics.isEnabled());
    haptics.Play(HapticPreset::LightImpact);
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.isEnabled());
    // Played while the switch is off, so it is dropped and not queued: turning the switch on again
    // does not bring Failure back, and only the first and third presets are logged.
    haptics.Play(HapticPreset::Failure);
    haptics.SetEnabled(true);
    haptics.Play(HapticPreset::Success);
    EXPECT_EQ(PlayedPresets(lines), (std::vector<std::string>{"LightImpact", "Success"}));
}

TEST(Haptics, WindowedBackendWithoutAMotorStillLogs) {
    // No machine running the tests has a motor; looking for one must be harmless.
    EngineSettings settings;
    // The engine is built directly here, with headless turned off before construction.
    settings.headless = false;
    settings.echoLog = false;
    Engine engine(settings);
    test::EventLines lines(engine);
    engine.haptics().Play(HapticPreset::MediumImpact);
    engine.haptics().Play(HapticPreset::Success);
    // The switch holds for this backend too: Failure is missing from the expected list.
    engine.haptics().SetEnabled(false);
    engine.haptics().Play(HapticPreset::Failure);
    EXPECT_EQ(PlayedPresets(lines), (std::vector<std::string>{"MediumImpact", "Success"}));
}

}  // namespace
}  // namespace gw
