// Audio sources on the silent device: what plays, for how long, at what volume.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/silent_audio_device.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// A clip of exactly `seconds`, so that its end falls on a known frame.
std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds) {
    // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest sample. Without
    // it, a product that lands a hair below a whole number would lose a sample.
    const auto count = static_cast<std::size_t>(seconds * AudioClip::kSampleRate + 0.5);
    // Each sample has the same value because the tests here look at a clip's length and name, not
    // at its sound.
    return std::make_shared<const AudioClip>(name, std::vector<float>(count, 0.25f));
}

// GoogleTest builds a new fixture for each test, so the engine, its frame count and its channel
// numbers start afresh. The first source to play gets channel 1, which is why tests with one
// source ask for State(1).
class AudioSourceTest : public testing::Test {
protected:
    // A cast to a reference throws std::bad_cast on a mismatch, so a test on another device fails
    // here instead of reading a wrong object.
    SilentAudioDevice& device() { return dynamic_cast<SilentAudioDevice&>(run.engine.audio()); }
    AudioSource& AddSource(const std::string& name = "Speaker") {
        return run.scene().CreateObject(name).AddComponent<AudioSource>();
    }
    // The record is cumulative: a start stays in it after its sound has ended or been stopped, so
    // sizes checked late in a test count the earlier sounds too.
    const std::vector<SilentAudioDevice::Started>& started() { return device().started(); }

    test::TestEngine run;
};

TEST_F(AudioSourceTest, HeadlessEnginePlaysSilently) {
    EXPECT_EQ(run.engine.audio().Describe(), "silent");
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(&run.engine.audio()), nullptr);
}

TEST_F(AudioSourceTest, ClipPlaysForItsLengthInGameTime) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("coin", 0.1));
    run.Step();  // frame 0, t = 0
    source.Play();
    // No step lies between Play and this check, so the source must count as playing at once.
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].clip, "coin");
    EXPECT_FALSE(started()[0].oneShot);
    // The start carries the number of the frame that ran last, which is still 0 here.
    EXPECT_EQ(started()[0].frame, 0);

    // The clip starts at t = 0 and ends at 0.1. Five frames reach 5/60 = 0.083, which is short of
    // the end; the sixth reaches 6/60 = 0.1, and reaching the end already counts as over.
    run.StepFrames(5);  // frame 5 starts at t = 5/60
    EXPECT_TRUE(source.isPlaying());
    run.Step();  // frame 6 starts at t = 0.1: the clip is over
    EXPECT_FALSE(source.isPlaying());
    const AudioChannelState* state = device().State(1);
    // State gives null for a channel that is not open. The assertion ends the test before the
    // pointer is used.
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->clipPlaying);
    EXPECT_EQ(state->clip, source.clip()) << "the clip stays set after it ends";
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStopped) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("music", 0.05));
    source.SetLoop(true);
    source.Play();
    // 120 frames are about two seconds, or some forty passes of a 0.05 second clip.
    run.StepFrames(120);
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(started().size(), 1u) << "a loop is one start, not one per pass";
    EXPECT_TRUE(started()[0].loop);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // A further step shows that the per-frame update does not bring a stopped loop back.
    run.Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayAgainRestartsInsteadOfLayering) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("a", 1.0));
    source.Play();
    run.StepFrames(30);
    // Clip "a" is about half way through at this point, so it is cut off by the second Play, not
    // by its own end.
    source.SetClip(Clip("b", 1.0));
    source.Play();
    ASSERT_EQ(started().size(), 2u);
    EXPECT_EQ(started()[1].clip, "b");
    const AudioChannelState* state = device().State(1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->clip->name(), "b");
    // The replaced sound must not live on as a one-shot on the same channel.
    EXPECT_EQ(state->oneShots, 0u);
    // The restarted sound runs its full length from the second Play.
    run.StepFrames(50);
    // 80 frames have run, about 1.3 s. Clip "a" would have ended at 1 s, so the sound still heard
    // can only be "b", which ends near 1.5 s. The next 20 frames go past that.
    EXPECT_TRUE(source.isPlaying());
    run.StepFrames(20);
    EXPECT_FALSE(source.isPlaying());
}

// A long headless run starts sounds all the time: the record of them stays
// bounded, and sounds started past it still last their length.
TEST_F(AudioSourceTest, ALongRunRecordsOnlyItsFirstStartsAndKeepsTimingTheRest) {
    AudioSource& source = AddSource();
    // The 40 extra starts go beyond what the record holds, so the last sounds played are ones it
    // does not list.
    const std::size_t starts = SilentAudioDevice::kRecordedStarts + 40;
    for (std::size_t i = 0; i < starts; ++i) {
        // A clip of 0.05 s lasts three frames, but each pass replaces it after one, so the channel
        // has one clip sound at a time.
        source.SetClip(Clip("s" + std::to_string(i), 0.05));
        source.Play();
        run.Step();
    }
    ASSERT_EQ(started().size(), SilentAudioDevice::kRecordedStarts);
    EXPECT_EQ(started().front().clip, "s0");
    // The record keeps the oldest starts and drops the later ones. It does not roll over.
    EXPECT_EQ(started().back().clip, "s" + std::to_string(SilentAudioDevice::kRecordedStarts - 1));
    // The last start is not in the record, yet it is timed like the others: one frame after its
    // Play it still sounds, and three frames later its 0.05 s are over.
    EXPECT_TRUE(source.isPlaying());
    run.StepFrames(3);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StoppingOneSourceLeavesTheOthersPlaying) {
    AudioSource& first = AddSource("First");
    AudioSource& second = AddSource("Second");
    AudioSource& third = AddSource("Third");
    for (AudioSource* source : {&first, &second, &third}) {
        source->SetClip(Clip("long", 1.0));
        source->Play();
    }
    run.Step();
    first.Stop();
    // Stepping once more after the stop also checks that the update does not end the other two
    // sources along with the first.
    run.Step();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_TRUE(third.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndStopEndsAll) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("music", 0.5));
    source.SetLoop(true);
    source.Play();
    run.Step();
    source.PlayOneShot(Clip("hit", 0.05));
    // The same sound twice in one frame makes two one-shots; they are neither merged nor replaced.
    source.PlayOneShot(Clip("hit", 0.05));
    // The pointer leads to the device's live state, so the checks further down read new values
    // through it without asking again.
    const AudioChannelState* state = device().State(1);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->clipPlaying);
    EXPECT_EQ(state->oneShots, 2u);
    EXPECT_EQ(state->clip->name(), "music") << "a one-shot does not become the channel's clip";
    ASSERT_EQ(started().size(), 3u);
    EXPECT_TRUE(started()[1].oneShot);
    EXPECT_EQ(started()[1].frame, 0);
    // One-shots share the channel of their source, which is what lets one Stop end them together
    // with the clip.
    EXPECT_EQ(started()[2].channel, started()[0].channel);

    // Four frames are 0.067 s, longer than the 0.05 s one-shots, while the looping clip goes on.
    run.StepFrames(4);
    EXPECT_EQ(state->oneShots, 0u) << "one-shots end by themselves";
    EXPECT_TRUE(state->clipPlaying);

    // A long one-shot is added so that Stop has both kinds of sound to end.
    source.PlayOneShot(Clip("coin", 1.0));
    source.Stop();
    EXPECT_FALSE(state->clipPlaying);
    EXPECT_EQ(state->oneShots, 0u);
}

TEST_F(AudioSourceTest, OneShotAloneCountsAsPlaying) {
    AudioSource& source = AddSource();
    source.PlayOneShot(Clip("click", 0.02));
    EXPECT_TRUE(source.isPlaying());
    // The first step is frame 0 at t = 0, so three steps reach 2/60 = 0.033 s, past the clip's
    // 0.02 s.
    run.StepFrames(3);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndKeptWhilePlaying) {
    AudioSource& source = AddSource();
    // The source has to remember this value and hand it to the channel once Play opens one.
    source.SetVolume(0.3f);  // before the channel exists
    source.SetClip(Clip("music", 1.0));
    source.Play();
    const AudioChannelState* state = device().State(1);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->volume, 0.3f);
    source.SetVolume(0.8f);
    EXPECT_FLOAT_EQ(state->volume, 0.8f);
    EXPECT_TRUE(state->clipPlaying) << "a volume change must not restart or stop the sound";
    EXPECT_EQ(started().size(), 1u);
    // Volumes are held to the range 0 to 1: 2.0 becomes 1.0 and -1.0 becomes 0.0.
    source.SetVolume(2.0f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
    // The channel receives the clamped value, not the raw -1.0.
    EXPECT_FLOAT_EQ(state->volume, 0.0f);
}

TEST_F(AudioSourceTest, SourcesAreSeparateChannels) {
    AudioSource& music = AddSource("Music");
    AudioSource& effects = AddSource("Effects");
    music.SetClip(Clip("music", 1.0));
    music.Play();
    effects.PlayOneShot(Clip("hit", 1.0));
    music.SetVolume(0.5f);
    effects.Stop();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(effects.isPlaying());
    ASSERT_EQ(started().size(), 2u);
    EXPECT_NE(started()[0].channel, started()[1].channel);
    // The second start belongs to the effects source. Its channel is still at full volume although
    // music was set to 0.5, and it keeps its state after Stop.
    EXPECT_FLOAT_EQ(device().State(started()[1].channel)->volume, 1.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWithAnEmptyOne) {
    AudioSource& source = AddSource();
    // No clip has been set, so Play has nothing to start and must do nothing.
    source.Play();
    source.PlayOneShot(nullptr);
    // A clip with no samples has no length, and is treated like a missing one.
    source.PlayOneShot(std::make_shared<const AudioClip>("empty", std::vector<float>{}));
    EXPECT_FALSE(source.isPlaying());
    // Ignored calls leave no entry in the record either.
    EXPECT_TRUE(started().empty());
}

TEST_F(AudioSourceTest, DisablingStopsAndAnInactiveSourceIgnoresPlay) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("music", 1.0));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Clip("hit", 1.0));
    // Disabling must end the loop and the one-shot alike.
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    // Calls made while disabled are dropped, not queued; otherwise they would sound once the
    // source is enabled again.
    source.Play();
    source.PlayOneShot(Clip("hit", 1.0));
    EXPECT_FALSE(source.isPlaying());
    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying()) << "enabling does not resume";

    // The source itself is enabled now, so this shows that an inactive object is enough to block
    // Play.
    source.gameObject().SetActive(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    // The two starts are those made before the source was disabled.
    EXPECT_EQ(started().size(), 2u);
}

TEST_F(AudioSourceTest, DestroyingTheSourceClosesItsChannel) {
    AudioSource& source = AddSource();
    source.SetClip(Clip("music", 1.0));
    source.Play();
    EXPECT_EQ(device().ChannelCount(), 1u);
    run.scene().Destroy(source.gameObject());
    // The checks wait for a step after Destroy, and the source reference is not used from here on.
    run.Step();
    EXPECT_EQ(device().ChannelCount(), 0u);
    EXPECT_EQ(device().State(1), nullptr);
}

// One row of the play-on-awake table: two inputs, the expected result, and a label that serves as
// the test's name.
struct AwakeCase {
    const char* label;
    bool playOnAwake;
    bool withClip;
    bool playing;
};

// GoogleTest finds this function through the namespace of AwakeCase, so it has to stay in the same
// one. Without it a failure would print the raw bytes of the struct.
void PrintTo(const AwakeCase& c, std::ostream* out) { *out << c.label; }

class PlayOnAwakeTest : public testing::TestWithParam<AwakeCase> {};

TEST_P(PlayOnAwakeTest, StartsTheClipWhenTheSceneLoads) {
    const AwakeCase& c = GetParam();
    AudioSource* source = nullptr;
    test::TestEngine run([&](Scene& s) {
        source = &s.CreateObject("Music").AddComponent<AudioSource>();
        // These setters run after AddComponent and still decide the outcome, so the clip starts
        // once the scene is built and not inside AddComponent.
        source->SetPlayOnAwake(c.playOnAwake);
        if (c.withClip) source->SetClip(Clip("music", 1.0));
        source->SetLoop(true);
    });
    EXPECT_EQ(source->isPlaying(), c.playing);
    const auto& started = dynamic_cast<SilentAudioDevice&>(run.engine.audio()).started();
    // The assertion also protects the read of started[0] below.
    ASSERT_EQ(started.size(), c.playing ? 1u : 0u);
    if (c.playing) {
        EXPECT_EQ(started[0].frame, 0);
        EXPECT_TRUE(started[0].loop);
    }
}

// A start needs both the flag and a clip, so each of the two is left out once.
const AwakeCase kAwakeCases[] = {
    {"on_with_clip", true, true, true},
    {"off_with_clip", false, true, false},
    {"on_without_clip", true, false, false},
};

// LabelName turns the labels into test names, which GoogleTest wants unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlayOnAwakeTest, testing::ValuesIn(kAwakeCases), test::LabelName{});

TEST(PlayOnAwake, SourceMadeWithItsClipPlaysOutsideABuild) {
    test::TestEngine run;
    // With no scene build going on, the source wakes as it is added. The clip has to come in as an
    // argument, since SetClip afterwards would be too late.
    AudioSource& source = run.scene().CreateObject("Late").AddComponent<AudioSource>(Clip("late", 1.0));
    EXPECT_TRUE(source.isPlaying());
}

TEST(PlayOnAwake, WaitsForAnInactiveObjectToWake) {
    test::TestEngine run;
    GameObject& object = run.scene().CreateObject("Hidden");
    // The object has to be inactive before the source is added, or the source would wake and play
    // straight away.
    object.SetActive(false);
    AudioSource& source = object.AddComponent<AudioSource>(Clip("late", 1.0));
    EXPECT_FALSE(source.isPlaying());
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
}

// A backend that shows what the shared bookkeeping asks of it.
class RecordingDevice final : public AudioDevice {
public:
    std::string Describe() const override { return "recording"; }
    std::map<VoiceId, float> volumes;  // sounding voices only
    // Voices in the order they were released, whether they were replaced, ended or closed.
    std::vector<VoiceId> stopped;
    // Stands in for real playback: setting it to false makes each voice report that it has ended.
    bool allSounding = true;

protected:
    // The volume arrives ready to use, with the channel's volume and the sound's own already
    // multiplied.
    void StartVoice(const Voice& voice, float volume) override { volumes[voice.id] = volume; }
    void StopVoice(VoiceId voice) override {
        volumes.erase(voice);
        stopped.push_back(voice);
    }
    // at() throws for an unknown voice, so a volume sent to a stopped one fails the test.
    void SetVoiceVolume(VoiceId voice, float volume) override { volumes.at(voice) = volume; }
    bool IsVoiceSounding(VoiceId) override { return allSounding; }
};

TEST(AudioDeviceVoices, ChannelVolumeReachesEverySoundOnItIncludingOneShots) {
    RecordingDevice device;
    const AudioChannel channel = device.OpenChannel();
    const AudioChannel other = device.OpenChannel();
    device.SetVolume(channel, 0.5f);
    device.Play(channel, Clip("music", 1.0), true);
    device.PlayOneShot(channel, Clip("hit", 1.0));
    device.PlayOneShot(channel, Clip("soft", 1.0), 0.5f);
    device.PlayOneShot(other, Clip("other", 1.0));
    // Voices are numbered from 1 in the order they start, across channels. Voice 3 plays at 0.5 *
    // 0.5 = 0.25, and voice 4 is on the other channel, which was left at 1.
    EXPECT_EQ(device.volumes, (std::map<std::uint64_t, float>{{1, 0.5f}, {2, 0.5f}, {3, 0.25f}, {4, 1.0f}}));

    // A fade of the channel takes the one-shots down with it.
    device.SetVolume(channel, 0.0f);
    // Voices at volume 0 stay in the map: silencing a channel does not stop its sounds.
    EXPECT_EQ(device.volumes, (std::map<std::uint64_t, float>{{1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 1.0f}}));
}

TEST(AudioDeviceVoices, FinishedAndReplacedVoicesAreReleased) {
    RecordingDevice device;
    const AudioChannel channel = device.OpenChannel();
    device.Play(channel, Clip("a", 1.0), false);
    device.Play(channel, Clip("b", 1.0), false);
    // The second Play must release voice 1, or the backend would sound both.
    EXPECT_EQ(device.stopped, (std::vector<std::uint64_t>{1}));
    device.PlayOneShot(channel, Clip("c", 1.0));
    device.allSounding = false;
    // Update asks the backend about each voice. Both remaining voices now report their end, and
    // each still gets a StopVoice so that the backend can let go of it.
    device.Update(1.0, 60);
    EXPECT_EQ(device.stopped, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(device.IsPlaying(channel));
    EXPECT_TRUE(device.volumes.empty());

    device.allSounding = true;
    device.PlayOneShot(channel, Clip("d", 1.0));
    device.CloseChannel(channel);
    EXPECT_TRUE(device.volumes.empty()) << "closing a channel stops its sounds";
    EXPECT_EQ(device.State(channel), nullptr);
    // Calls on a closed channel are ignored, not a crash.
    device.Play(channel, Clip("e", 1.0), false);
    device.SetVolume(channel, 0.5f);
    EXPECT_TRUE(device.volumes.empty());
}

}  // namespace
}  // namespace gw
