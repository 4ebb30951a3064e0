/*
 * Builds and frees two framebuffers over one colour and one depth texture. Ensure keeps them while
 * the size is unchanged and otherwise rebuilds everything. The size is stored after both
 * framebuffers prove complete, so a failure leaves all names and sizes at zero and the next call
 * tries again.
 */
#include "platform/render/OffscreenTarget.h"

#include "platform/render/Gl.h"

namespace engine {

namespace {

void SetUpTexture(unsigned texture, GLint filter) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool OffscreenTarget::Ensure(int width, int height) {
  if (fbo_ && width == width_ && height == height_) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  glGenTextures(1, &color_);
  // Linear: the edge smoothing samples between pixels.
  SetUpTexture(color_, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenTextures(1, &depth_);
  SetUpTexture(depth_, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Has no depth attachment because sampling a texture that is attached to the framebuffer being
  // drawn is undefined in GL.
  glGenFramebuffers(1, &colorFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, colorFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void OffscreenTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorFbo_) glDeleteFramebuffers(1, &colorFbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteTextures(1, &depth_);
  // Zero means "not made"; the checks above rely on it after a partial build or a repeated
  // Release.
  fbo_ = colorFbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

}  // namespace engine
