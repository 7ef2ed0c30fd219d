// Short, printable quotes of outside text for error messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// At most maxBytes of `text` (cut on a character boundary, "..." added when
// cut), control characters shown as '?', so one bad input gives one short line.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 60);

}  // namespace gw
