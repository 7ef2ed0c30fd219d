// The level HUD: level, wave, kill progress, coins, energy, the settings and speed buttons and floating texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/color_type.h"
#include "platform/base/color.h"
#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;
class Button;
class GameController;
class GameSpeed;
class Image;
class LevelController;
class RectTransform;
class Template;
class Text;

// Redraws a part when the scene's events say it changed, reading the values
// from the record and the level controller; holds no game state of its own.
class LevelView : public Component {
public:
    Handle<RectTransform> canvas;  // its own rect, set when it wakes
    // Texts
    Handle<Text> levelIndexText;
    Handle<Text> currentWaveIndexText;
    Handle<Text> currentWavePregressText;
    Handle<Text> currentLevelCoinsText;
    // Floating text templates, taken from their pools; colour and font come with them.
    const Template* floatingTextGreen = nullptr;
    const Template* floatingTextRed = nullptr;
    const Template* floatingTextWhite = nullptr;
    const Template* floatingTextYellow = nullptr;
    // Images
    Handle<Image> currentWavePregressFilledImage;
    Handle<Image> currentEnergyProgressFilledImage;
    Handle<Image> coinImage;
    // Buttons
    Handle<Button> settingsButton;
    // x1, x2, x4, then pause; the one in force is lit
    std::array<Handle<Button>, 4> speedButtons;
    static constexpr std::array<int, 3> kSpeedFactors{1, 2, 4};
    Color speedButtonColor;
    Color speedButtonLitColor;
    Handle<GameSpeed> gameSpeed;  // set with the scene

    Handle<GameController> gameController;  // received
    Handle<LevelController> levelController;
    Handle<BaseView> baseView;

    static constexpr float kBarFillTime = 0.1f;
    static constexpr float kFloatingTextTime = 1.0f;
    static constexpr float kFloatingTextRise = 100.0f;  // canvas units

    void OnWaveStartEventListener();

    void Inject(const Container& container) override;
    void Awake() override;

private:
    void UpdateCurentWaveProgress();
    void UpdateCurrentLevelCoins();
    void UpdateCurrentLevelEnergy();
    void CreateFloatingText(glm::vec3 worldPosition, std::string_view text, ColorType colorType);
    void OnSettingsButtonPressed();
    void OnSpeedButtonPressed(std::size_t index);
    void ShowSpeed();
    const Template* FloatingTextTemplate(ColorType colorType) const;

    Subscription settingsPressed_;
    std::array<Subscription, 4> speedPressed_;
    Subscription speedChanged_;
    Subscription waveProgress_;
    Subscription waveStart_;
    Subscription coins_;
    Subscription energy_;
    Subscription floatingText_;
};

}  // namespace gw
