#pragma once

namespace engine {

// The frame's scene is drawn here first, at the window's size: a colour texture and a depth
// texture, so later passes can read what was drawn (the edge smoothing reads the colour, the
// ball shadows the depth). A second framebuffer holds the colour alone, for passes that read
// the depth while they draw.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  ~OffscreenTarget() = default;  // the renderer releases it while the context lives

  // Makes or resizes the target; false when the driver cannot draw into it.
  bool Ensure(int width, int height);
  void Release();

  unsigned sceneFramebuffer() const { return fbo_; }
  unsigned colorOnlyFramebuffer() const { return colorFbo_; }
  unsigned colorTexture() const { return color_; }
  unsigned depthTexture() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  unsigned fbo_ = 0;
  unsigned colorFbo_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
