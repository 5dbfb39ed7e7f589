#pragma once
// Small helpers over OpenGL shader programs (desktop build only).
#include <string>

#include <epoxy/gl.h>

namespace eng::gl {

// Compiles and links a program; on failure logs one error with the compiler's message and
// returns 0.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

} // namespace eng::gl
