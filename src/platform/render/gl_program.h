// Shader programs for the GL renderers, with readable compile and link errors.
#pragma once

#include <string>

namespace gw {

// Compiles and links a `#version 300 es` pair; 0 with `error` naming the
// program and the driver's log on failure. Needs a current GL context.
unsigned int LinkGlProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                           std::string& error);

}  // namespace gw
