#pragma once
#include <string>

namespace engine {

// A linked GLSL program. The sources carry no #version line: the header for desktop GL 3.3
// or OpenGL ES 3.0 is put in front, so one set of shaders serves both.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // What goes in front of every shader source: the #version line of the context in use and,
  // for OpenGL ES, the default precisions. Shaders compiled outside Build put it first too.
  static const char* VersionPrefix();

  bool Build(const char* name, const char* vertex, const char* fragment, std::string* error);
  void Release();
  void Use() const;
  int Uniform(const char* name) const;
  unsigned id() const { return id_; }

 private:
  unsigned id_ = 0;
};

}  // namespace engine
