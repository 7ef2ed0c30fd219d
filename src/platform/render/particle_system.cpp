// Particle emission, the per-frame simulation and the end-of-play action.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/render/render_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {
namespace {

constexpr float kGravity = 9.81f;
// Keeps a zero-length looping cycle from spinning forever.
constexpr float kMinCycle = 1e-3f;

// A unit direction around +z: z = cos of the angle from the axis, drawn
// uniformly so the directions spread evenly over the cap.
glm::vec3 Direction(Random& random, ParticleSystem::Shape shape, float coneAngle) {
    float minZ = -1.0f;
    if (shape == ParticleSystem::Shape::Hemisphere) minZ = 0.0f;
    if (shape == ParticleSystem::Shape::Cone) {
        minZ = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f);
    }
    const float z = random.Range(minZ, 1.0f);
    const float around = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(around), r * std::sin(around), z};
}

}  // namespace

void ParticleSystem::Awake() { scene().System<RenderRegistry>().Join(*this); }

void ParticleSystem::OnDestroy() {
    if (RenderRegistry* registry = scene().FindSystem<RenderRegistry>()) registry->Leave(*this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A hidden system shows nothing and owes no stop action.
    emitting_ = false;
    alive_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    // The seed and the first burst wait for the next step, so settings made
    // right after AddComponent (which already played) still count.
    time_ = 0.0f;
    pending_ = 0.0f;
    emitting_ = true;
    alive_ = true;
    seeded_ = false;
    burstDue_ = true;
}

void ParticleSystem::Seed() {
    if (seeded_) return;
    seeded_ = true;
    random_.Reseed(randomSeed != 0 ? randomSeed : services().random().NextU64());
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const auto room = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (count <= 0 || particles_.size() >= room) return;
    Seed();
    const std::size_t n = std::min(static_cast<std::size_t>(count), room - particles_.size());
    // Room for as many as the settings can keep alive, once: the list then never moves while it plays.
    if (particles_.capacity() == 0) particles_.reserve(std::max(PeakCount(), n));
    const Transform& t = transform();
    const glm::quat rotation = t.rotation();
    const glm::vec3 origin = t.position();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 dir = Direction(random_, shape, shapeAngle);
        const glm::vec3 offset = dir * (shapeRadius * random_.Value());
        Particle p;
        p.lifetime = std::max(startLifetime.Pick(random_), 1e-4f);
        p.startSize = startSize.Pick(random_);
        p.size = p.startSize;
        p.color = startColor;
        const float speed = startSpeed.Pick(random_);
        if (simulateInWorldSpace) {
            p.position = origin + rotation * offset;
            p.velocity = rotation * dir * speed;
        } else {
            p.position = offset;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
    alive_ = true;
}

void ParticleSystem::Reserve() {
    if (particles_.capacity() == 0) particles_.reserve(PeakCount());
}

void ParticleSystem::Update() { Simulate(time().deltaTime); }

void ParticleSystem::Simulate(float dt) {
    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (!simulateInWorldSpace) gravity = transform().InverseTransformDirection(gravity);

    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = std::min(p.age / p.lifetime, 1.0f);
        p.size = p.startSize * (1.0f + (endSizeScale - 1.0f) * life);
        p.color = endColor ? Color::Lerp(startColor, *endColor, life) : startColor;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        if (std::exchange(burstDue_, false)) Emit(burstCount);
        EmitFor(dt);
    }
    if (alive_ && !isPlaying()) Finish();
}

std::size_t ParticleSystem::PeakCount() const {
    const auto room = static_cast<double>(std::max(maxParticles, 0));
    const double longest = std::max({startLifetime.min, startLifetime.max, 1e-4f});
    const double cycle = std::max(duration, kMinCycle);
    // Every burst still alive, and a lifetime's worth of rate with a slow frame's slack and rounding.
    const double bursts = std::max(burstCount, 0) * (loop ? std::ceil(longest / cycle) + 1.0 : 1.0);
    const double flow = std::ceil(static_cast<double>(std::max(emissionRate, 0.0f)) * (longest + 0.1)) + 2.0;
    return static_cast<std::size_t>(std::min(bursts + flow, room));
}

void ParticleSystem::EmitFor(float seconds) {
    const float cycle = std::max(duration, kMinCycle);
    while (emitting_ && seconds > 0.0f) {
        const float left = cycle - time_;
        const bool ends = seconds >= left;
        const float step = ends ? left : seconds;
        pending_ += std::max(emissionRate, 0.0f) * step;
        const float whole = std::floor(pending_);
        pending_ -= whole;
        Emit(static_cast<int>(whole));
        seconds -= step;
        if (!ends) {
            time_ += step;
            break;
        }
        if (loop) {
            time_ = 0.0f;
            Emit(burstCount);
        } else {
            time_ = cycle;
            emitting_ = false;
        }
    }
}

void ParticleSystem::Finish() {
    alive_ = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject().SetActive(false);
            break;
        case StopAction::Destroy:
            scene().Destroy(gameObject());
            break;
    }
}

}  // namespace gw
