// One lightning beam: a textured line from the gear to a target, with effects at both ends.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameObject;
class LineRenderer;
class ParticleSystem;

class MagnetLaserEffectView : public Component {
public:
    Handle<GameObject> endPosition;  // not owned; a removed target is never read
    Handle<GameObject> HitEffect;    // content
    glm::vec3 HitOffset{0.0f};       // content
    float MaxLength = 0.0f;          // content; unused
    Handle<LineRenderer> Laser;
    float MainTextureLength = 1.0f;
    float NoiseTextureLength = 1.0f;
    glm::vec4 Length{1.0f, 1.0f, 1.0f, 1.0f};
    bool LaserSaver = false;
    bool UpdateSaver = false;
    bool isEnabled = false;
    std::vector<Handle<ParticleSystem>> Effects;
    std::vector<Handle<ParticleSystem>> Hit;

    void Start() override;
    void Update() override;

    void EnableLaser(GameObject& end);
    void DisablePrepare();
};

}  // namespace gw
