// The generated meshes the game draws, each built once and shared by every object showing it.
#pragma once

#include <memory>
#include <string>

#include "platform/render/mesh.h"

namespace gw {

// By content title. One mesh per title for the life of the process, so
// instanced draws can batch every gear or enemy of a kind; do not edit them.
const std::shared_ptr<Mesh>& GearMesh(const std::string& title);
const std::shared_ptr<Mesh>& EnemyMesh(const std::string& title);
// The main gear's arm, turned about the main gear's axis by the game; by
// default as long as the starting ring needs, else reaching `reach` out.
const std::shared_ptr<Mesh>& MainGearTurningPart();
const std::shared_ptr<Mesh>& MainGearTurningPart(float reach);
// Makes `mesh` what MainGearTurningPart(reach) gives, in place: for an arm of its own that follows the
// ring without a new mesh, and a new upload, each time the ring changes.
void BuildMainGearTurningPart(float reach, Mesh& mesh);
const std::shared_ptr<Mesh>& GroundMesh();

// How far the main gear's hook reaches from its axis: just past the near rims
// of its neighbours in the starting ring.
float MainGearTurningReach();
// The same for neighbours whose centres lie that far from the main gear's.
float MainGearTurningReachFor(float neighbourDistance);

}  // namespace gw
