// The keyboard keys the game knows, and their names in scripts.
#pragma once

#include <optional>
#include <string_view>

namespace gw {

enum class Key { Escape, Space, Digit1, Digit2, Digit4 };
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace gw
