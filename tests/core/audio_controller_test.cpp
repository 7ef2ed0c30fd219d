// The music and effects switches, fades and one-shot effects.
#include <gtest/gtest.h>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/saving_system.h"
#include "core/sfx_model.h"
#include "platform/audio/audio_source.h"
#include "support/play_scene.h"

namespace gw {
namespace {

// Drives the audio controller through a play scene and reads its volumes, flags and logged
// effects. The controller's state is static, so the tests call it directly while the scene
// supplies the sources, the clock and the saved switches. Start must come first in a test: it
// writes the save, builds the scene over it and steps once. Fades are then checked by running the
// clock to a moment inside or just past them.
class AudioControllerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // A pointer, because the save file has to exist before the scene is built.
    std::unique_ptr<test::PlaySceneRun> play;

    void Start(GameModel saved) {
        saved.isStartTutorialWasShown = true;  // its own save would be counted with the switches'
        dir.Write("GameModel", SavingSystem<GameModel>::ToJson(saved));
        play = std::make_unique<test::PlaySceneRun>(dir);
        play->run.Step();
    }
    float SfxVolume() { return AudioController::sfx->volume(); }
    float MusicVolume() { return AudioController::music->volume(); }
};

TEST_F(AudioControllerTest, SoundOffFadesEffectsOutOverTheFirstSecondAndSaves) {
    GameModel saved;
    saved.isSoundOn = false;
    Start(saved);
    // The authored level is kept apart from the source's current volume, so it can still be
    // compared with while the fade runs.
    const float authored = AudioController::sfxVolume;
    EXPECT_GT(authored, 0.0f);
    // Halfway through the fade the volume must lie strictly between silence and the authored
    // level, which an instant switch would fail.
    play->run.RunUntil(0.5);
    EXPECT_GT(SfxVolume(), 0.0f);
    EXPECT_LT(SfxVolume(), authored);
    play->run.RunUntil(1.05);
    EXPECT_FLOAT_EQ(SfxVolume(), 0.0f);
    EXPECT_EQ(play->run.EventsWith("save_written").size(), 1u);
    EXPECT_FLOAT_EQ(MusicVolume(), AudioController::musicVolume);
}

TEST_F(AudioControllerTest, MusicOffIsSilentFromTheFirstFrame) {
    GameModel saved;
    saved.isMusicOn = false;
    Start(saved);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
}

TEST_F(AudioControllerTest, SwitchingMusicOnJumpsToZeroAndFadesUp) {
    Start(GameModel{});
    AudioController::TurnOnMusic(true, 1.0f);
    // Read before any further step, so the drop to zero must happen inside the call itself; only
    // the rise takes time.
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    play->run.RunUntil(1.1);
    EXPECT_FLOAT_EQ(MusicVolume(), AudioController::musicVolume);
}

TEST_F(AudioControllerTest, TurningOnNeedsTheSwitchAlreadyOn) {
    GameModel saved;
    saved.isSoundOn = false;
    Start(saved);
    // Lets the opening fade-out finish first, so a volume above zero later could only come from
    // the call below.
    play->run.RunUntil(1.2);
    // This call does not flip the saved switch: with sound off in the record, both the volume and
    // the record stay as they were.
    AudioController::TurnOnSound(true);
    play->run.RunUntil(2.5);
    EXPECT_FLOAT_EQ(SfxVolume(), 0.0f);
    EXPECT_FALSE(GameController::GameModel().isSoundOn);
}

TEST_F(AudioControllerTest, PauseMusicDoesNothingWithMusicOff) {
    GameModel saved;
    saved.isMusicOn = false;
    Start(saved);
    AudioController::PauseMusic(false, 0.0f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
}

TEST_F(AudioControllerTest, OneShotsAreAtLeastHalfASecondApart) {
    Start(GameModel{});
    Component& host = play->Find<GameController>();
    const auto clip = AudioController::SFXModel->victory;
    AudioController::PlayOneShot(clip, host);
    // At 0.3 seconds the half-second gap is still open, so the second request adds no event.
    play->run.RunUntil(0.3);
    AudioController::PlayOneShot(clip, host);
    EXPECT_EQ(play->run.EventsWith(R"("event":"sfx","clip":"victory")").size(), 1u);
    play->run.RunUntil(0.6);
    AudioController::PlayOneShot(clip, host);
    // A total of two also shows that the request at 0.3 was dropped, not postponed; otherwise
    // there would be three.
    EXPECT_EQ(play->run.EventsWith(R"("event":"sfx","clip":"victory")").size(), 2u);
}

TEST_F(AudioControllerTest, AOneShotHostDestroyedMidWaitDoesNotSilenceLaterOnes) {
    Start(GameModel{});
    GameObject& hostObject = play->run.scene().CreateObject("Host");
    Component& host = hostObject.AddComponent<Component>();
    AudioController::PlayOneShot(AudioController::SFXModel->defeat, host);
    // The host goes away while its wait is pending. The playing flag is static and outlives it, so
    // left set it would block later effects.
    play->run.scene().Destroy(hostObject);
    play->run.Step();
    EXPECT_FALSE(AudioController::isPLayingSFX);
    AudioController::PlayOneShot(AudioController::SFXModel->defeat, play->Find<GameController>());
    // Only one frame has passed, well under half a second, so the second effect is heard because
    // the flag was cleared, not because the wait ran out.
    EXPECT_EQ(play->run.EventsWith(R"("clip":"defeat")").size(), 2u);
}

TEST_F(AudioControllerTest, EmptyClipIsIgnored) {
    Start(GameModel{});
    AudioController::PlaySFX(nullptr);
    EXPECT_TRUE(play->run.EventsWith(R"("event":"sfx")").empty());
}

}  // namespace
}  // namespace gw
