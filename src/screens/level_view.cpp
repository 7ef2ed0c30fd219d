// The level HUD's redraws and its rising floating texts.
#include "screens/level_view.h"

#include "core/game_controller.h"
#include "core/game_speed.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/object_pool.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_extensions.h"
#include "ui/base_view.h"
#include "ui/screen_type.h"

namespace gw {
namespace {

// Keeps the level HUD in step with the game. Awake ties the buttons, the game speed and the
// GameController's events to the redraw methods, which read the current values from the level
// controller or the game model and skip widgets that aren't set. Bars ease through FillTo from the
// amount they show at that moment. A floating text borrows a label from a pool, lifts and fades
// it, and hands it back when the rise ends.
void FillTo(Image& bar, float target, float duration) {
    Handle<Image> h(bar);
    tween::Float(bar, bar.fillAmount, target, duration, [h](float v) { h->fillAmount = v; });
}

}  // namespace

void LevelView::Inject(const Container& container) {
    gameController = container.Resolve<GameController>();
    levelController = container.Resolve<LevelController>();
    baseView = container.Resolve<BaseView>();
}

void LevelView::Awake() {
    canvas = gameObject().GetComponent<RectTransform>();
    if (Button* button = settingsButton.Get()) {
        settingsPressed_ = button->onClick.Subscribe([this] { OnSettingsButtonPressed(); });
    }
    for (std::size_t i = 0; i < speedButtons.size(); ++i) {
        if (Button* button = speedButtons[i].Get()) {
            // The index is captured by value, so each button keeps its own after the loop has
            // moved on.
            speedPressed_[i] = button->onClick.Subscribe([this, i] { OnSpeedButtonPressed(i); });
        }
    }
    if (GameSpeed* speed = gameSpeed.Get()) speedChanged_ = speed->onChanged.Subscribe([this] { ShowSpeed(); });
    // The event reports changes only, so this first call lights the button for the speed already
    // in force.
    ShowSpeed();
    GameController* game = gameController.Get();
    // The settings and speed buttons are wired above this point and work without a game
    // controller.
    if (!game) return;
    waveProgress_ = game->OnUpdateWaveProgressEventHandler.Subscribe([this] { UpdateCurentWaveProgress(); });
    waveStart_ = game->OnWaveStartEventHandler.Subscribe([this] { OnWaveStartEventListener(); });
    coins_ = game->OnCoinsUpdateEventHandler.Subscribe([this] { UpdateCurrentLevelCoins(); });
    energy_ = game->OnEnergyUpdateEventHandler.Subscribe([this] { UpdateCurrentLevelEnergy(); });
    floatingText_ = game->OnCreateFloatingTextEventHandler.Subscribe(
        [this](glm::vec3 position, std::string_view text, ColorType color) {
            CreateFloatingText(position, text, color);
        });
}

void LevelView::OnWaveStartEventListener() {
    if (Text* label = levelIndexText.Get()) {
        // The index counts from 0, so index 0 reads "Level 1"; 1LL makes the addition run in long
        // long.
        label->text = "Level " + std::to_string(GameController::GameModel().currentlevelIndex + 1LL);
    }
    const LevelController* level = levelController.Get();
    if (Text* label = currentWaveIndexText.Get(); label && level && level->currentLevel) {
        // The first of five waves reads "Wave:1/5".
        label->text = "Wave:" + std::to_string(level->currentLevelWave + 1LL) + "/" +
                      std::to_string(level->currentLevel->waves.size());
    }
    // Brings the progress label and bar up to date at the start, without waiting for the first
    // progress event.
    UpdateCurentWaveProgress();
}

void LevelView::UpdateCurentWaveProgress() {
    const LevelController* level = levelController.Get();
    if (!level || !level->currentWave) return;
    const int length = level->currentWave->unitsAmount;
    if (Text* label = currentWavePregressText.Get()) {
        label->text = std::to_string(level->currentWaveProgression) + "/" + std::to_string(length);
    }
    // A wave of length 0 still gets its label, but the bar is left alone because the share would
    // divide by zero.
    if (Image* bar = currentWavePregressFilledImage.Get(); bar && length > 0) {
        // With 3 of 12 units done the target is 1/12 * 3 = 0.25.
        FillTo(*bar, 1.0f / static_cast<float>(length) * static_cast<float>(level->currentWaveProgression),
               kBarFillTime);
    }
}

void LevelView::UpdateCurrentLevelCoins() {
    if (Text* label = currentLevelCoinsText.Get()) {
        label->text = std::to_string(GameController::GameModel().currentlevelCoins);
    }
}

void LevelView::UpdateCurrentLevelEnergy() {
    if (Image* bar = currentEnergyProgressFilledImage.Get()) {
        // Energy is scaled from 0..100 to the bar's 0..1, so 40 fills it to 0.4.
        FillTo(*bar, static_cast<float>(GameController::GameModel().currentlevelEnergy) * 0.01f, kBarFillTime);
    }
}

const Template* LevelView::FloatingTextTemplate(ColorType colorType) const {
    switch (colorType) {
        case ColorType::Green:
            return floatingTextGreen;
        case ColorType::Red:
            return floatingTextRed;
        case ColorType::Yellow:
            return floatingTextYellow;
        case ColorType::White:
        case ColorType::Blue:
            break;  // no blue label: the text still shows, in white
    }
    return floatingTextWhite;
}

void LevelView::CreateFloatingText(glm::vec3 worldPosition, std::string_view text, ColorType colorType) {
    const Template* recipe = FloatingTextTemplate(colorType);
    const RectTransform* rect = canvas.Get();
    const Camera* camera = Camera::main(scene());
    // These checks come before a label is taken from the pool, so leaving here has nothing to give
    // back.
    if (!recipe || !rect || !camera) return;
    // The point is converted once, so the text rises from that spot on the canvas and doesn't
    // follow later camera movement.
    const glm::vec2 start = UIExtensions::WorldToCanvasPosition(*rect, *camera, worldPosition);

    GameObject& object = scene().pools().For(*recipe).Take(&transform());
    Text* label = object.GetComponent<Text>();
    RectTransform* placed = object.GetComponent<RectTransform>();
    // A label that lacks a needed component has to be returned here, since the tween that would
    // hand it back is never started.
    if (!label || !placed) {
        ObjectPool::ReturnToPool(object);
        return;
    }
    label->color.a = 1.0f;  // pooled labels come back fully faded
    label->text = text;
    placed->anchoredPosition = start;

    Handle<RectTransform> rising(*placed);
    Handle<GameObject> pooled(object);
    const glm::vec2 end = start + glm::vec2(0.0f, kFloatingTextRise);
    // The rise and the fade below last equally long, and only the rise returns the label, so it
    // goes back to the pool once.
    tween::Float(*placed, 0.0f, 1.0f, kFloatingTextTime, [rising, start, end](float t) {
        rising->anchoredPosition = start + (end - start) * t;
    }).OnComplete([pooled] {
        // The object can be gone by the time the tween ends, so the handle is asked again.
        if (GameObject* done = pooled.Get()) ObjectPool::ReturnToPool(*done);
    });
    Handle<Text> fading(*label);
    tween::Float(*label, 1.0f, 0.0f, kFloatingTextTime, [fading](float a) { fading->color.a = a; });
}

void LevelView::OnSpeedButtonPressed(std::size_t index) {
    GameSpeed* speed = gameSpeed.Get();
    if (!speed) return;
    // Buttons beyond the table of factors toggle the pause: with three factors, indexes 0 to 2 set
    // a speed and index 3 pauses.
    if (index < kSpeedFactors.size()) {
        speed->SetFactor(kSpeedFactors[index]);
    } else {
        speed->TogglePause();
    }
}

void LevelView::ShowSpeed() {
    const GameSpeed* speed = gameSpeed.Get();
    if (!speed) return;
    for (std::size_t i = 0; i < speedButtons.size(); ++i) {
        // While paused, no factor button is lit, even the one whose factor is still set. The
        // comparison is exact, so a factor that isn't in the table lights none of them.
        const bool isLit =
            i < kSpeedFactors.size() ? !speed->isPaused() && speed->factor() == kSpeedFactors[i] : speed->isPaused();
        Button* button = speedButtons[i].Get();
        Image* face = button ? button->gameObject().GetComponent<Image>() : nullptr;
        if (face) face->color = isLit ? speedButtonLitColor : speedButtonColor;
    }
}

void LevelView::OnSettingsButtonPressed() {
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Settings, 1.0f);
}

}  // namespace gw
