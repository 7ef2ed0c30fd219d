// Orange bold letters in a row over the upper battlefield, and the settings that time them.
#include "content/screens/motivation_words_template.h"

#include <cmath>
#include <memory>

#include "content/ui_builder.h"
#include "platform/app/services.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/text.h"
#include "screens/animations_config.h"
#include "screens/motivation_words_controller.h"
#include "screens/word_letter_controller.h"

namespace gw {
namespace {

// Checks the motivation words' settings, registers them together with the letter template, and
// builds the canvas that uses both. A failed check returns before anything is registered, so the
// settings stored from here have passed it. The canvas builder finds the template and the settings
// by the two names below, which is why registration has to come first.
constexpr const char* kLetter = "HUD/MotivationLetter";
constexpr const char* kConfig = "AnimationsConfig";
constexpr int kWordsSortingOrder = 1;  // over the HUD
// Tweens this long or longer would keep one word up past the next kills.
constexpr float kMaxSeconds = 10.0f;
// The messages in CheckAnimationsConfig spell both limits out as 10, so change them together.
constexpr float kMaxScale = 10.0f;

// The low end is shut out and the high end let in: for 0 to 10, 0 fails and 10 passes. NaN and
// infinity fail too.
bool IsWithin(float value, float low, float high) { return std::isfinite(value) && value > low && value <= high; }

}  // namespace

// Starts from the struct's own defaults and changes only the pop scale.
AnimationsConfig MakeAnimationsConfig() {
    AnimationsConfig config;
    config.letterMaxScale = 1.6f;  // each letter pops up large as it appears
    return config;
}

// Stops at the first field that fails, so one message is given at a time; nullopt means that all
// three passed.
std::optional<std::string> CheckAnimationsConfig(const AnimationsConfig& config) {
    const auto fail = [](const char* field, const std::string& what) {
        return std::string(kConfig) + ": field \"" + field + "\": " + what;
    };
    if (!IsWithin(config.bounceDuration, 0.0f, kMaxSeconds)) {
        return fail("bounceDuration", "expected seconds > 0 and <= 10");
    }
    // Zero is valid here, unlike for bounceDuration, so IsWithin with its open low end does not
    // fit.
    if (!(std::isfinite(config.appearanceRate) && config.appearanceRate >= 0.0f &&
          config.appearanceRate <= kMaxSeconds)) {
        return fail("appearanceRate", "expected seconds >= 0 and <= 10");
    }
    if (!IsWithin(config.letterMaxScale, 1.0f, kMaxScale)) {
        return fail("letterMaxScale", "expected a scale > 1 and <= 10: letters grow as they appear, not shrink");
    }
    return std::nullopt;
}

bool RegisterMotivationWords(TemplateLibrary& library, const AnimationsConfig& config, std::string& error) {
    if (auto problem = CheckAnimationsConfig(config)) {
        error = *problem;
        return false;
    }
    // The asset is a const copy, so later changes to the caller's config do not reach it.
    library.RegisterAsset<AnimationsConfig>(kConfig, std::make_shared<const AnimationsConfig>(config));
    library.Register(kLetter, [](Scene& scene, Transform* parent) -> GameObject& {
        Text& label = ui::Label(scene, "Letter", parent, "", 130, {86, 160});
        label.fontStyle = FontStyle::Bold;
        label.alignment = TextAlignment::Center;
        // Alpha 0 keeps the face of a new letter unseen until its alpha is raised.
        label.color = Color{1.0f, 0.58f, 0.12f, 0.0f};
        label.outlineWidth = 0.1f;
        label.outlineColor = Color{0.35f, 0.12f, 0.02f, 1.0f};
        WordLetterController& letter = label.gameObject().AddComponent<WordLetterController>();
        // Both handles point at the letter's own object, so each instance works on its own parts.
        letter.rectTransform = *label.gameObject().GetComponent<RectTransform>();
        letter.letterText = label;
        return label.gameObject();
    });
    return true;
}

MotivationWordsController& BuildMotivationWords(Scene& scene, Camera& uiCamera) {
    GameObject& root = ui::CanvasRoot(scene, "MotivationWords", kWordsSortingOrder);
    root.GetComponent<Canvas>()->worldCamera = uiCamera;
    MotivationWordsController& words = root.AddComponent<MotivationWordsController>();
    const TemplateLibrary& library = scene.services().templates();
    words.orangeLetter = library.Find(kLetter);
    words.animationsConfig = library.LoadAsset<AnimationsConfig>(kConfig);
    // Letters 86 wide that overlap by 6 step by 80, so the 900 units hold eleven at normal scale:
    // 11 * 86 - 10 * 6 = 886.
    GameObject& row = ui::Node(scene, "Word", &root.transform(), {900, 160}, {0, 420});
    row.AddComponent<RowLayout>().spacing = -6.0f;  // the outlines touch
    words.parent = *row.GetComponent<RectTransform>();
    return words;
}

}  // namespace gw
