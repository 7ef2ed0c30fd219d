// A gear on the ring: its kind's title and the state the ring operations share.
#pragma once

#include <string>

#include <glm/vec3.hpp>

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

    bool isLanded() const { return isLanded_; }

    void Inject(const Container& container) override;
    void Awake() override;

private:
    bool isLanded_ = true;
};

}  // namespace gw
