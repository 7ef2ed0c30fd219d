// Simple particle emitter and simulation; a renderer draws the live particles as camera-facing quads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/base/random.h"
#include "platform/scene/component.h"

namespace gw {

class Material;

// Picked uniformly between min and max for each particle; a plain number
// converts to a constant.
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;

    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float value) : min(value), max(value) {}  // implicit on purpose
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    float Pick(Random& random) const { return min == max ? min : random.Range(min, max); }
};

struct Particle {
    glm::vec3 position{0.0f};  // world or local: ParticleSystem::simulateInWorldSpace
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float size = 1.0f;  // now, after endSizeScale
    Color color;        // now, after endColor
};

// One cycle lasts `duration`: a burst at its start, then `emissionRate`
// particles a second; looping systems start the next cycle at once. Particles
// move in straight lines (plus gravity) and die at the end of their lifetime.
// The same seed gives the same particles.
class ParticleSystem : public Component {
public:
    enum class StopAction {
        None,
        Disable,  // deactivate the object when it finishes: pooled effects
        Destroy,
    };
    // Emission directions, around the object's forward (+z).
    enum class Shape { Sphere, Hemisphere, Cone };

    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;  // plays each time the component becomes enabled
    float emissionRate = 10.0f;
    int burstCount = 0;
    int maxParticles = 1000;

    MinMaxFloat startLifetime = 1.0f;
    MinMaxFloat startSpeed = 5.0f;
    MinMaxFloat startSize = 0.2f;
    Color startColor = Color::White();
    std::optional<Color> endColor;  // colours move towards it over each particle's life
    float endSizeScale = 1.0f;      // size at the end of life, times the start size
    float gravityModifier = 0.0f;   // times 9.81 units/s² down

    Shape shape = Shape::Cone;
    float shapeAngle = 25.0f;          // cone half-angle, degrees
    float shapeRadius = 0.0f;          // particles start up to this far out along their direction
    bool simulateInWorldSpace = true;  // false: particles move with the object

    StopAction stopAction = StopAction::None;
    std::uint64_t randomSeed = 0;  // 0: a new seed from the engine's Random at each Play
    std::shared_ptr<Material> material;

    // Starts a new cycle from time 0; its burst comes out at the next step.
    // Live particles stay.
    void Play();
    // No new particles; the live ones finish their lives.
    void Stop();
    // Removes the live particles; emission carries on if it was running.
    void Clear();
    // Emits now, whether playing or not.
    void Emit(int count);
    // Room for as many particles as the settings can keep alive, made now
    // rather than at the first emission: for effects built while a scene
    // loads. Call it after the settings.
    void Reserve();

    // True while emitting or while particles live. The stop action runs on
    // the frame this turns false.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    float playbackTime() const { return time_; }  // into the current cycle
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Joins and leaves the scene's RenderRegistry: a subclass overriding these calls them.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Simulate(float dt);
    void EmitFor(float seconds);
    void Finish();
    void Seed();
    std::size_t PeakCount() const;

    Random random_;
    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float pending_ = 0.0f;  // fraction of a particle owed by the emission rate
    bool emitting_ = false;
    bool alive_ = false;  // has something to finish
    bool seeded_ = false;
    bool burstDue_ = false;
};

}  // namespace gw
