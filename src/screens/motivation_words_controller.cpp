// The combo count, and each word's build-up, bounce and fade.
#include "screens/motivation_words_controller.h"

#include <algorithm>
#include <string_view>

#include "core/game_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "screens/animations_config.h"
#include "screens/word_letter_controller.h"

namespace gw {
namespace {

// Up to `peak` over half the time and back to 1 over the other half.
void Bounce(GameObject& letter, float peak, float duration) {
    // The handle is looked up again when the first half ends, because the letter may be gone by
    // then; in that case the way back is skipped. A peak of 1.4 over 0.4 seconds means 0.2 up and
    // 0.2 down.
    Handle<GameObject> h(letter);
    tween::Scale(letter.transform(), peak, duration * 0.5f).OnComplete([h, duration] {
        if (GameObject* object = h.Get()) tween::Scale(object->transform(), 1.0f, duration * 0.5f);
    });
}

// One word is up at a time: the longest needs the most letters.
constexpr std::size_t kMostLetters = [] {
    // Worked out at compile time from the word list: "Incredible!" is the longest with 11
    // characters, so a longer word added there raises the count by itself.
    std::size_t most = 0;
    for (const char* word : MotivationWordsController::motivationalLevels) {
        most = std::max(most, std::string_view(word).size());
    }
    return most;
}();

}  // namespace

void MotivationWordsController::Inject(const Container& container) {
    gameController = container.Resolve<GameController>();
}

void MotivationWordsController::Awake() {
    // Made while the scene loads, so that no word builds letters in play.
    if (orangeLetter) scene().pools().For(*orangeLetter).Prewarm(kMostLetters);
    if (RectTransform* row = parent.Get())
        row->transform().ReserveChildren(row->transform().childCount() + kMostLetters);
    // Clearing the list keeps its capacity, so this one reservation serves every later word.
    wordLetters_.reserve(kMostLetters);
    if (GameController* game = gameController.Get()) {
        kills_ =
            game->OnUpdateWaveProgressEventHandler.Subscribe([this](int, int) { OnBoxWasCollectedEventListener(); });
    }
}

// The gap is measured from the previous kill, not from the start of the combo. With a cooldown of
// 5, kills at 10, 14 and 20 seconds give combo 1, then 2 with a word, then 1 again; a gap of
// exactly 5 still goes on. The first kill is measured from minus infinity, so it starts a combo
// and shows nothing.
void MotivationWordsController::OnBoxWasCollectedEventListener() {
    const double t = services().clock().time;
    if (t - lastTextTime > static_cast<double>(cooldownDuration)) {
        lastTextTime = t;
        comboCount = 1;
        currentLevel = 0;
        return;
    }
    lastTextTime = t;
    comboCount += 1;
    if (comboCount >= 2) ShowMotivationalText();
}

// The level moves on even when no word can be shown, so kills during a word skip the words they
// would have named. Past the end the clamp holds: after "Fantastic!" currentLevel is 5, which
// comes back to 4 and names "Fantastic!" again until a slow kill resets it.
void MotivationWordsController::ShowMotivationalText() {
    const int last = static_cast<int>(motivationalLevels.size()) - 1;
    const int index = std::clamp(currentLevel, 0, last);
    if (!isWordExists && orangeLetter && animationsConfig && parent) {
        const char* word = motivationalLevels[static_cast<std::size_t>(index)];
        services().eventLog().Write("motivation_word", {{"word", word}, {"combo", comboCount}});
        StartRoutine(CreateWord(word, parent, nullptr));
    }
    currentLevel = index + 1;
}

// The arguments are taken by value because the routine outlives the call that starts it. The
// config and the letter template must be set beforehand: both are used here without a check.
Routine MotivationWordsController::CreateWord(std::string word, Handle<RectTransform> wordParent,
                                              std::function<void()> OnComplete) {
    // A copy, so the timings stay the same for the whole word even if the config is replaced
    // between waits.
    const AnimationsConfig config = *animationsConfig;
    isWordExists = true;
    ObjectPool& pool = scene().pools().For(*orangeLetter);
    for (const char c : word) {
        GameObject& object = pool.Take(wordParent ? &wordParent->transform() : nullptr);
        // A pooled letter may still sit in the row from the last word, wherever it was.
        object.transform().SetAsLastSibling();
        WordLetterController* letter = object.GetComponent<WordLetterController>();
        // A pooled object without the letter component goes straight back, since only listed
        // letters are returned by RemoveWord.
        if (!letter) {
            ObjectPool::ReturnToPool(object);
            continue;
        }
        letter->SetLetter(c);
        // Hidden at once, so the letters take their places in the row unseen until the first pass
        // fades them in.
        letter->Fade(0.0f, 0.0f);
        if (RectTransform* rect = letter->rectTransform.Get())
            rect->anchoredPosition = {0.0f, 0.0f};  // the row places x
        object.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        wordLetters_.emplace_back(*letter);
    }
    co_await NextFrame{};

    // The loop is suspended between letters, so the list must not change meanwhile; isWordExists
    // keeps ShowMotivationalText from starting another word that would add to it.
    for (const Handle<WordLetterController>& handle : wordLetters_) {
        if (WordLetterController* letter = handle.Get()) {
            letter->PlayGlowEffect();
            Bounce(letter->gameObject(), config.letterMaxScale, config.bounceDuration);
            letter->Fade(1.0f, config.bounceDuration);
        }
        // Waits even for a letter that has gone, which keeps the rhythm of the rest.
        co_await WaitSeconds{config.appearanceRate};
    }
    co_await WaitSeconds{kPassGap};

    // The second pass bounces letters that are already visible, to the fixed kBounceScale instead
    // of the configured peak.
    for (const Handle<WordLetterController>& handle : wordLetters_) {
        if (WordLetterController* letter = handle.Get()) {
            letter->PlayGlowEffect();
            Bounce(letter->gameObject(), kBounceScale, config.bounceDuration);
        }
        co_await WaitSeconds{config.appearanceRate};
    }
    co_await WaitSeconds{kPassGap};
    StartRoutine(RemoveWord(std::move(OnComplete)));
}

// The rise is in the row's own canvas units, from where the letter sits.
Routine MotivationWordsController::RemoveWord(std::function<void()> OnComplete) {
    const AnimationsConfig config = *animationsConfig;
    // Fade and rise both last half a bounce, and letters leave at twice the rate they came.
    const float half = config.bounceDuration * 0.5f;
    for (const Handle<WordLetterController>& handle : wordLetters_) {
        if (WordLetterController* letter = handle.Get()) {
            letter->Fade(0.0f, half);
            if (RectTransform* rect = letter->rectTransform.Get()) {
                Handle<RectTransform> h(*rect);
                const float from = rect->anchoredPosition.y;
                tween::Float(*rect, from, from + kFadeRise, half, [h](float y) { h->anchoredPosition.y = y; });
            }
        }
        co_await WaitSeconds{config.appearanceRate * 0.5f};
    }
    // The last letter's fade needs only half of this, so it has ended before the letters go back
    // to the pool.
    co_await WaitSeconds{config.bounceDuration};
    for (const Handle<WordLetterController>& handle : wordLetters_) {
        if (WordLetterController* letter = handle.Get()) {
            letter->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
            ObjectPool::ReturnToPool(letter->gameObject());
        }
    }
    // Runs while the word still counts as up: a kill reported from inside it moves the combo on
    // without starting a word over the old list.
    if (OnComplete) OnComplete();
    isWordExists = false;
    wordLetters_.clear();
}

}  // namespace gw
