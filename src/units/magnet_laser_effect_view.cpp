// The beam's line, its texture scroll lengths and its end effects.
#include "units/magnet_laser_effect_view.h"

#include <memory>

#include <glm/geometric.hpp>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"

namespace gw {
namespace {

// Draws a beam as a two-point line from this object to a target and keeps its effects running.
// Start gathers the parts and leaves the beam off; EnableLaser then stores a target, and Update
// follows both ends until DisablePrepare. The isEnabled and UpdateSaver flags gate that work,
// while Length carries the texture scales from one Update to the next.
std::vector<Handle<ParticleSystem>> EffectsOf(GameObject& root) {
    std::vector<Handle<ParticleSystem>> out;
    for (ParticleSystem* p : root.GetComponentsInChildren<ParticleSystem>(true)) out.emplace_back(p);
    return out;
}

}  // namespace

void MagnetLaserEffectView::Start() {
    LineRenderer* line = gameObject().GetComponent<LineRenderer>();
    Laser = line;
    // The texture scales are set on the line's own material.
    if (line && !line->material) line->material = std::make_shared<Material>("Unlit");
    if (line) {
        // The first beam then neither adds properties to the material nor grows the point list.
        line->material->SetTextureScale("_MainTex", {Length.x, Length.y});
        line->material->SetTextureScale("_Noise", {Length.z, Length.w});
        line->points.reserve(2);
    }
    Effects = EffectsOf(gameObject());
    if (GameObject* hit = HitEffect.Get()) Hit = EffectsOf(*hit);
    // The beam starts hidden. An EnableLaser made before Start would be undone here, so it has to
    // come after.
    DisablePrepare();
}

void MagnetLaserEffectView::EnableLaser(GameObject& end) {
    if (LineRenderer* line = Laser.Get()) line->SetEnabled(true);
    UpdateSaver = false;
    endPosition = end;
    isEnabled = true;
}

void MagnetLaserEffectView::DisablePrepare() {
    if (LineRenderer* line = Laser.Get()) line->SetEnabled(false);
    UpdateSaver = true;
    for (const Handle<ParticleSystem>& effect : Effects) {
        if (ParticleSystem* p = effect.Get(); p && p->isPlaying()) p->Stop();
    }
    isEnabled = false;
}

void MagnetLaserEffectView::Update() {
    if (!isEnabled) return;
    LineRenderer* line = Laser.Get();
    if (line && line->material) {
        // These scales come from the Length worked out at the end of the previous Update, so the
        // texture follows a change of distance one update later.
        line->material->SetTextureScale("_MainTex", {Length.x, Length.y});
        line->material->SetTextureScale("_Noise", {Length.z, Length.w});
    }
    if (!line || UpdateSaver) return;
    const GameObject* end = endPosition.Get();
    if (!end) {
        // The target is gone: no beam into thin air until the next EnableLaser.
        line->SetEnabled(false);
        return;
    }
    const glm::vec3 from = transform().position();
    const glm::vec3 to = end->transform().position();
    line->points.resize(2);
    line->points[0] = from;
    line->points[1] = to;
    if (GameObject* hit = HitEffect.Get()) {
        hit->transform().SetPosition(to - HitOffset);
        // The glm constructor takes w first, so this is the identity rotation: the hit effect
        // keeps its world orientation whichever way the beam points.
        hit->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    for (const Handle<ParticleSystem>& effect : Effects) {
        // Play is called just on effects that have stopped, so a running one is not started again
        // at each update.
        if (ParticleSystem* p = effect.Get(); p && !p->isPlaying()) p->Play();
    }
    const float d = glm::distance(from, to);
    // Scaling by distance keeps the pattern's density constant: with MainTextureLength 1, a beam 5
    // units long gets an x scale of 5, and one of 10 units gets 10.
    Length.x = MainTextureLength * d;
    Length.z = NoiseTextureLength * d;
    if (!line->enabled() && !LaserSaver) {
        LaserSaver = true;
        line->SetEnabled(true);
    }
}

}  // namespace gw
