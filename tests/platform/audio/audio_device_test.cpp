// The channel bookkeeping every backend shares: finished voices dropped in order, the rest kept in order.
#include "platform/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "support/param_name.h"

namespace gw {
namespace {

// A backend the test drives: it says which voices still sound and records what the device asks of it.
class ScriptedDevice final : public AudioDevice {
public:
    std::string Describe() const override { return "scripted"; }

    std::set<std::uint64_t> silenced;  // voices that report finished
    std::vector<std::uint64_t> started;
    std::vector<std::uint64_t> stopped;
    std::vector<std::uint64_t> volumeSet;
    int stoppedWithoutClip = 0;  // StopVoice called after the voice's clip was let go

protected:
    void StartVoice(const Voice& voice, float /*volume*/) override {
        started.push_back(voice.id);
        clips_[voice.id] = voice.clip;
    }
    void StopVoice(VoiceId voice) override {
        stopped.push_back(voice);
        if (clips_[voice].expired()) ++stoppedWithoutClip;
    }
    void SetVoiceVolume(VoiceId voice, float /*volume*/) override { volumeSet.push_back(voice); }
    bool IsVoiceSounding(VoiceId voice) override { return !silenced.contains(voice); }

private:
    std::map<VoiceId, std::weak_ptr<const AudioClip>> clips_;
};

std::shared_ptr<const AudioClip> Clip() {
    return std::make_shared<const AudioClip>("beep", std::vector<float>(64, 0.5f));
}

struct FinishCase {
    const char* label;
    std::set<std::uint64_t> finished;  // of voices 1..5, started in order
    std::vector<std::uint64_t> stopped;
    std::vector<std::uint64_t> kept;
};

class AudioDeviceUpdateTest : public testing::TestWithParam<FinishCase> {};

TEST_P(AudioDeviceUpdateTest, StopsFinishedInOrderAndKeepsTheRestInOrder) {
    const FinishCase& c = GetParam();
    ScriptedDevice device;
    const AudioChannel channel = device.OpenChannel();
    for (int i = 0; i < 5; ++i) device.PlayOneShot(channel, Clip());  // each clip held by the device alone
    ASSERT_EQ(device.started, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));

    device.silenced = c.finished;
    device.Update(1.0, 1);
    EXPECT_EQ(device.stopped, c.stopped);
    EXPECT_EQ(device.stoppedWithoutClip, 0);
    EXPECT_EQ(device.State(channel)->oneShots, c.kept.size());

    // The volume reaches the voices left, in the order they were started.
    device.SetVolume(channel, 0.5f);
    EXPECT_EQ(device.volumeSet, c.kept);

    // A second update finds nothing more to stop.
    device.stopped.clear();
    device.Update(2.0, 2);
    EXPECT_TRUE(device.stopped.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioDeviceUpdateTest,
                         testing::Values(FinishCase{"none", {}, {}, {1, 2, 3, 4, 5}},
                                         FinishCase{"first", {1}, {1}, {2, 3, 4, 5}},
                                         FinishCase{"last", {5}, {5}, {1, 2, 3, 4}},
                                         FinishCase{"alternate", {2, 4}, {2, 4}, {1, 3, 5}},
                                         FinishCase{"front_pair", {1, 2}, {1, 2}, {3, 4, 5}},
                                         FinishCase{"all_but_middle", {1, 2, 4, 5}, {1, 2, 4, 5}, {3}},
                                         FinishCase{"all", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {}}),
                         test::LabelName{});

TEST(AudioDeviceUpdate, ClipSoundSurvivesFinishedOneShotsAroundIt) {
    ScriptedDevice device;
    const AudioChannel channel = device.OpenChannel();
    device.PlayOneShot(channel, Clip());  // voice 1
    device.Play(channel, Clip(), true);   // voice 2, the clip sound
    device.PlayOneShot(channel, Clip());  // voice 3
    device.silenced = {1, 3};
    device.Update(1.0, 1);
    EXPECT_EQ(device.stopped, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_TRUE(device.State(channel)->clipPlaying);
    EXPECT_EQ(device.State(channel)->oneShots, 0u);
    // Replacing the clip stops the one voice left.
    device.stopped.clear();
    device.Play(channel, Clip(), false);
    EXPECT_EQ(device.stopped, (std::vector<std::uint64_t>{2}));
}

}  // namespace
}  // namespace gw
