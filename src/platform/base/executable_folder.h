// Where the running program's file lies, for finding what ships beside it.
#pragma once

#include <string>

namespace gw {

// The folder, with a trailing separator; empty when the system cannot tell.
std::string ExecutableFolder();

}  // namespace gw
