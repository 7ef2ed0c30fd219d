// Generated enemy bodies: one low-poly figure per enemy kind.
#pragma once

#include <memory>
#include <string>

#include "platform/base/color.h"
#include "platform/render/mesh.h"

namespace gw {

enum class EnemyBuild { Grunt, Runner, Brute, Spitter, Mite, Juggernaut };

// By content title; an unknown title gets the grunt's build.
EnemyBuild EnemyBuildFor(const std::string& title);

struct EnemyColors {
    Color skin;
    Color dark;  // legs, fists, brows
    Color bone;  // horns, tusks, armour
    Color eye;   // bright, and only on the eyes
};
EnemyColors EnemyColorsFor(EnemyBuild build);

// How wide a kind stands on the ground; its collider and its walking agent follow it.
float EnemyBodySize(EnemyBuild build);

// Feet on y = 0, facing +z, flat-shaded. The eyes stand furthest forward so
// the facing reads from above; the material colour tints the vertex colours.
std::shared_ptr<Mesh> BuildEnemyMesh(EnemyBuild build);

}  // namespace gw
