// Which physics backend a run uses: the game's own, or Bullet as the reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gw {

enum class PhysicsBackendKind : std::uint8_t { Perception, Bullet };

// "perception" or "bullet", as the command line spells them.
std::string_view NameOf(PhysicsBackendKind kind);
std::optional<PhysicsBackendKind> PhysicsBackendNamed(std::string_view name);

}  // namespace gw
