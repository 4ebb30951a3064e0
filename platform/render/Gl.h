#pragma once
// The OpenGL entry points: libepoxy's loader on the desktop, WebGL 2 (OpenGL ES 3.0) in a
// browser. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// Desktop OpenGL 3.3 core, or OpenGL ES 3.0 / WebGL 2.
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine
