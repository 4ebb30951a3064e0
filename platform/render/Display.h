#pragma once
#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Window;

namespace engine {

class Engine;

struct DisplayOptions {
  std::string title = "Pod Drop";
  int width = 540;
  int height = 960;
  bool vsync = true;
  // For a graphics card: 0 for none; falls back to none when the driver refuses. A software
  // renderer always draws without. The game's renderer draws its scene offscreen and smooths
  // the edges itself, then copies the frame onto the window by a blit, which no driver lets
  // write into a multisampled window (the frame would stay black): it asks for none.
  int msaaSamples = 0;
  bool hidden = false;  // for tests that only read the pixels back
};

// The game's window with its OpenGL 3.3 core context. Opening it is the only thing in the
// engine that needs a display; a headless run never makes one.
class Display {
 public:
  // Opens the window; null, with the reason in `error`, when there is no display or no
  // OpenGL 3.3 (nothing is left half open).
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string* error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  SDL_Window* window() const { return window_; }
  // The size of the drawing surface in pixels (larger than the window on high-density screens).
  int pixelWidth() const;
  int pixelHeight() const;
  // Writes the drawing size into Engine::screenWidth and screenHeight.
  void SyncScreenSize(Engine& engine) const;
  // A point in window coordinates (origin top left, as SDL reports the mouse) in screen pixels
  // (origin bottom left, as the engine counts them).
  Vector2 WindowToScreen(Vector2 windowPoint) const;
  void Swap();
  // The window's icon, from `width` x `height` RGBA pixels, rows top first.
  void SetIcon(int width, int height, const unsigned char* rgba);
  // The multisampling the window got (0: none).
  int samples() const { return samples_; }
  // "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
  std::string Describe() const;
  // Expires when the display closes, so the renderer knows its GL objects have gone with it.
  std::weak_ptr<void> lifetime() const { return alive_; }

 private:
  Display() = default;

  SDL_Window* window_ = nullptr;  // owned; destroyed with the context in ~Display
  void* context_ = nullptr;       // SDL_GLContext, owned
  int samples_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
