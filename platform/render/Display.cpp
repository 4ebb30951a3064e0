#include "platform/render/Display.h"

#include <SDL.h>
#include "platform/render/Gl.h"

#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace {

void SetAttributes(int msaa) {
  SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0 is WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);
}

#ifndef __EMSCRIPTEN__
bool HasValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}
#endif

#ifndef __EMSCRIPTEN__
// Mesa's llvmpipe and softpipe, and the classic swrast, draw on the processor.
bool IsSoftwareRenderer() {
  const GLubyte* name = glGetString(GL_RENDERER);
  if (!name) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}
#endif

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::unique_ptr<Display> {
    if (error) *error = why;
    return nullptr;
  };
  // With neither variable set SDL settles for its offscreen driver: the game would run on with
  // no window and no word. Unless the player chose a driver, that is no display at all.
#ifndef __EMSCRIPTEN__  // a page always has its canvas
  const bool driverChosen = HasValue("SDL_VIDEODRIVER");
  if (!driverChosen && !HasValue("DISPLAY") && !HasValue("WAYLAND_DISPLAY"))
    return fail("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot open a window (no display?): ") + SDL_GetError());
  std::unique_ptr<Display> d(new Display());
  // The window appears once its context is settled, so a second try does not flash.
  const Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  const auto open = [&](int msaa) {
    SetAttributes(msaa);
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (d->window_) d->context_ = SDL_GL_CreateContext(d->window_);
    d->samples_ = d->context_ ? msaa : 0;
  };
  const auto close = [&] {
    if (d->context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(d->context_));
    if (d->window_) SDL_DestroyWindow(d->window_);
    d->context_ = nullptr;
    d->window_ = nullptr;
  };
  // Multisampling is nearly free on a graphics card, but a software renderer pays for it at
  // start-up (about 200 ms making the context on llvmpipe) and in every frame. The driver is
  // known only once a context exists: a plain one comes first, and a card gets the
  // multisampled one in its place.
#ifdef __EMSCRIPTEN__
  // A canvas keeps the first context made on it, so there is one try.
  open(options.msaaSamples);
  (void)close;
#else
  open(0);
  if (d->context_ && options.msaaSamples > 0 && !IsSoftwareRenderer()) {
    close();
    open(options.msaaSamples);
    if (!d->context_) {
      close();
      open(0);
    }
  }
#endif
  if (!d->window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  if (!d->context_) return fail(std::string("this browser offers no WebGL 2: ") + SDL_GetError());
#else
  if (!d->context_)
    return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
#endif
#ifndef __EMSCRIPTEN__
  if (epoxy_gl_version() < 33)
    return fail("the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) +
                "." + std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3");
#endif
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
    Log::Warning(std::string("vsync is not available: ") + SDL_GetError());
  if (!options.hidden) SDL_ShowWindow(d->window_);
  return d;
}

Display::~Display() {
  alive_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::SetIcon(int width, int height, const unsigned char* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return;
  // SDL copies the pixels into the window manager's icon; the surface only borrows them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning(std::string("the window icon cannot be set: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

int Display::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Display::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Display::SyncScreenSize(Engine& engine) const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w > 0 && h > 0) {
    engine.screenWidth = w;
    engine.screenHeight = h;
  }
}

Vector2 Display::WindowToScreen(Vector2 p) const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
  return Vector2(p.x * sx, static_cast<float>(ph) - p.y * sy);
}

void Display::Swap() {
  SDL_GL_SwapWindow(window_);
}

std::string Display::Describe() const {
  const auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return "OpenGL " + str(GL_VERSION) + ", " + str(GL_RENDERER);
}

}  // namespace engine
