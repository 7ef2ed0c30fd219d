// Shader compile and link with the driver's log in the error.
#include "platform/render/gl_program.h"

#include <algorithm>

#include "platform/render/gl_api.h"

namespace gw {
namespace {

// Turns a pair of shader sources into a linked GL program. LinkGlProgram passes each source
// through CompileShader, then links the results; either step answers 0 on failure, after putting
// the driver's log into the caller's error string and deleting the GL objects made so far. On
// success the error string is left as it was, so the returned name is what tells the two apart.
GLuint CompileShader(GLenum type, const char* source, const char* name, std::string& error) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null and is 0 when there is no log, so one byte is
    // the least the buffer gets; c_str() below ends the message at the null.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + log.c_str();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned int LinkGlProgram(const char* vertex, const char* fragment, const char* name, std::string& error) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, name, error);
    if (vs == 0) return 0;
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, name, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go with the program, so both outcomes
    // below have one name left to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(name) + " program does not link: " + log.c_str();
    glDeleteProgram(program);
    return 0;
}

}  // namespace gw
