/*
 * Turns a pair of GLSL sources into a linked OpenGL program: each stage is compiled on its own,
 * then both are linked. Every failure is logged with the driver's message and yields 0, with the
 * GL objects made so far deleted. A GL context must be current.
 */
#include "engine/render/GlShader.h"

#include <vector>

#include "engine/core/Log.h"

namespace eng::gl {
namespace {

GLuint compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra byte keeps the text terminated even when the driver reports a log length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1, '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::error(std::string("Renderer: shader '") + name + "' does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting attached shaders only marks them; GL frees them together with the program, so
    // callers own just the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1, '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::error(std::string("Renderer: shader '") + name + "' does not link: " + log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace eng::gl
