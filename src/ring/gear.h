// A gear on the ring: its kind's title, the pointer drag and the model's spin.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/flow/tween.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Camera;
class EnemyVisionVisualizerMesh;
class GameController;
class GameUnit;
class ParticleSystem;
class PlayfieldController;

struct Plane {
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Gear : public Component {
public:
    static constexpr float kDragHeight = 0.175f;
    static constexpr float kReturnDuration = 0.3f;
    // A press that never strays farther than this, in screen pixels, is a tap.
    static constexpr float kTapSlop = 18.0f;
    static constexpr float kRangeShowTime = 1.5f;
    static constexpr float kRangeFadeTime = 0.6f;

    std::string title;  // set with the content
    bool isSwaping = false;
    bool isDragging = false;
    glm::vec3 originalPosition{0.0f};
    Handle<Camera> mainCamera;
    glm::vec3 offset{0.0f};
    Plane dragPlane;
    Handle<ParticleSystem> rotationEffect;  // set with the content; may be empty
    Handle<EnemyVisionVisualizerMesh> enemyVisionVisualizer;
    Handle<GameUnit> gameUnit;
    Handle<PlayfieldController> playfield;
    Handle<GameController> gameController;
    // The model's turn about its own spin axis, in degrees; kept here because
    // reading it back from a flat model's Euler angles loses it.
    float modelAngle = 0.0f;

    bool isLanded() const { return isLanded_; }
    // The farthest the pointer has strayed from the press, this press.
    float pressTravel() const { return pressTravel_; }

    void Inject(const Container& container) override;
    void Awake() override;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // The pointer's point on the drag plane, or the gear's own position when
    // the ray misses it.
    glm::vec3 GetMouseWorldPosition(glm::vec2 screen) const;
    void PlayRotationEffect(bool isToPplay);
    // The move that owns the gear's position now; a new one replaces it, a press stops it.
    void SetMove(TweenRef move);
    // A new spin replaces the one still turning the model.
    void SetSpin(TweenRef spin);
    // The model's turn about its spin axis (its local up: models lie flat).
    static glm::quat SpinAbout(float degrees);

private:
    void ShowRange();

    bool isLanded_ = true;
    float pressTravel_ = 0.0f;
    TweenRef move_;
    TweenRef spin_;
};

}  // namespace gw
