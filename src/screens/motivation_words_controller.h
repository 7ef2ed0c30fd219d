// Words of praise for kills in quick succession, built letter by letter from a pool.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/flow/event.h"
#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class RectTransform;
class Template;
class WordLetterController;
struct AnimationsConfig;

// Counts kills: each one at most cooldownDuration after the one before goes
// on with the combo, and from its second kill on the combo names the next
// word. One word is up at a time; a kill while it is up moves the combo on
// silently. Each word shown is logged as "motivation_word" (`word`, `combo`).
class MotivationWordsController : public Component {
public:
    static constexpr std::array<const char*, 5> motivationalLevels = {"Good!", "Great!", "Amazing!", "Incredible!",
                                                                      "Fantastic!"};
    static constexpr float kBounceScale = 1.4f;
    static constexpr float kPassGap = 0.1f;    // seconds between the passes over the letters
    static constexpr float kFadeRise = 40.0f;  // canvas units: a word lifts a little off its row as it fades

    const Template* orangeLetter = nullptr;  // set with the content
    Handle<RectTransform> parent;            // lays the letters out in a row
    std::shared_ptr<const AnimationsConfig> animationsConfig;
    float cooldownDuration = 5.0f;
    int comboCount = 0;
    double lastTextTime = -std::numeric_limits<double>::infinity();
    int currentLevel = 0;
    bool isWordExists = false;

    Handle<GameController> gameController;  // received

    // One counted kill; the scene's kills come through the wave's progress.
    void OnBoxWasCollectedEventListener();
    Routine CreateWord(std::string word, Handle<RectTransform> wordParent, std::function<void()> OnComplete);
    const std::vector<Handle<WordLetterController>>& wordLetters() const { return wordLetters_; }

    void Inject(const Container& container) override;
    void Awake() override;

private:
    void ShowMotivationalText();
    // Fades out and gives back the letters of the word shown; a new word waits for it to finish.
    Routine RemoveWord(std::function<void()> OnComplete);

    std::vector<Handle<WordLetterController>> wordLetters_;
    Subscription kills_;
};

}  // namespace gw
