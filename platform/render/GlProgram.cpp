/*
 * Compiles a vertex and a fragment shader, links them into one program and owns the resulting GL
 * id. Build must succeed before Use or Uniform is useful, and calling it again replaces the
 * earlier program. These calls, the destructor's included, need the GL context current.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

GLuint Compile(GLenum kind, const char* source, std::string* error, const char* name) {
  const GLuint s = glCreateShader(kind);
  // GLSL wants #version ahead of everything else, so the prefix comes first and sources must not
  // carry their own.
  const char* parts[2] = {GlProgram::VersionPrefix(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A reported length of 0 still leaves one zero byte, so the log reads as an empty string.
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error)
      *error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

const char* GlProgram::VersionPrefix() {
  return GlIsDesktop() ? "#version 330 core\n"
                       : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         "precision highp sampler2D;\n";
}

GlProgram::~GlProgram() {
  Release();
}

void GlProgram::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

bool GlProgram::Build(const char* name, const char* vertex, const char* fragment,
                      std::string* error) {
  // The old program goes first, so a failed build leaves id_ at 0.
  Release();
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error, name);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error, name);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetProgramInfoLog(id_, len, nullptr, log.data());
    if (error) *error = std::string(name) + " program: " + log.data();
    Release();
    return false;
  }
  return true;
}

void GlProgram::Use() const {
  glUseProgram(id_);
}

int GlProgram::Uniform(const char* name) const {
  // Gives -1 for a name that is not an active uniform; glUniform calls ignore that location.
  return glGetUniformLocation(id_, name);
}

}  // namespace engine
