/*
 * Draws a frame of the running engine with OpenGL: camera by camera the meshes, ball shadows and
 * particles, then the 2D overlay at window size. Each camera's visible meshes are gathered into a
 * shared item list, sorted so that equal looks sit together, streamed as per-instance data and
 * drawn in batches. Once the post passes are built the scene goes to an offscreen target, possibly
 * smaller than the window, which is smoothed and copied to the window before the overlay. The
 * steps share GL state, so several of them rely on what the step before restored. Objects are made
 * by Init, which must succeed before anything draws, and freed by Release while the display still
 * lives.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include "platform/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostShaders.h"
#include "platform/render/RenderContext.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/SphereShadow.h"
#include "platform/render/TextureLibrary.h"

namespace engine {

namespace {

// AppendInstance must write exactly this many floats, and DrawItems reads them back as eight
// four-float attributes at locations 4 to 11. Change the three together.
constexpr int kInstanceFloats = 32;  // model 16, normal matrix 12 (three padded columns), tint 4
constexpr int kParticleFloats = 8;   // centre and size, colour
// Half the depth range of a 3D object drawn in the overlay: z from -100000 to 100000 is kept, so
// large rotated objects are not cut off.
constexpr float kOverlayDepth = 100000.0f;
constexpr uint64_t kCollectEvery = 120;
// How far behind a ball, along the light, its shadow reaches (world units): to the back panel
// of every pod (0.8 behind the balls), short of the backdrop.
constexpr float kShadowReach = 1.5f;
// Both strengths are the share of colour taken away at full effect. The shader multiplies the two
// remainders, so a point fully in shadow and fully hidden keeps (1 - 0.45) * (1 - 0.36) = 0.352 of
// its colour.
constexpr float kShadowStrength = 0.36f;
constexpr float kContactStrength = 0.45f;

// The key only brings like materials together when sorting; two different looks may share a key,
// so DrawItems still checks SameLook before it merges them. Floats are hashed by their bits, so
// 0.0 and -0.0 give different keys though they compare equal, which costs at most an extra draw
// call.
uint64_t MaterialKey(const Material& m) {
  // Everything but the colour, which travels per instance: equal keys draw in one call.
  size_t h = std::hash<std::string>()(m.texturePath());
  const auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  const auto f = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(bits);
  };
  f(m.smoothness());
  f(m.metallic());
  f(m.rim());
  f(m.topLight());
  f(m.emission().x);
  f(m.emission().y);
  f(m.emission().z);
  f(m.textureScale().x);
  f(m.textureScale().y);
  // The small values are packed side by side in one number: render mode from bit 0, cull mode from
  // bit 4, unlit at bit 8 and vertex colours at bit 9. A render mode of 1 with a cull mode of 2
  // and unlit gives 1 + 32 + 256 = 289. Either enum would need values below 16 to stay clear of
  // its neighbour.
  mix(static_cast<size_t>(m.renderMode()) | static_cast<size_t>(m.cull()) << 4 |
      static_cast<size_t>(m.unlit()) << 8 | static_cast<size_t>(m.vertexColors()) << 9);
  return h;
}

// The exact test behind MaterialKey. A property that ApplyMaterial sends as a uniform has to be
// compared here, or a batch would draw some instances with the first one's value. Colour is left
// out because it is part of the instance data.
bool SameLook(const Material& a, const Material& b) {
  return &a == &b ||
         (a.smoothness() == b.smoothness() && a.metallic() == b.metallic() && a.rim() == b.rim() &&
          a.topLight() == b.topLight() && a.emission() == b.emission() &&
          a.textureScale() == b.textureScale() && a.renderMode() == b.renderMode() &&
          a.cull() == b.cull() && a.unlit() == b.unlit() && a.vertexColors() == b.vertexColors() &&
          a.texturePath() == b.texturePath());
}

// Writes one instance in the order the mesh attributes expect: model matrix, normal matrix, tint.
void AppendInstance(std::vector<float>& out, const Matrix4& model, const Color& tint) {
  const glm::mat3 m3(model);
  const float det = glm::determinant(m3);
  // The inverse transpose keeps normals at right angles to a surface under uneven scale: with a
  // scale of (2, 1, 1) the x part of a normal is halved, not doubled. A model flattened to almost
  // no volume has no usable inverse, so it takes the identity instead of infinities.
  const glm::mat3 n = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m3)) : glm::mat3(1.0f);
  const float* mp = glm::value_ptr(model);
  out.insert(out.end(), mp, mp + 16);
  // Each column is padded with a zero to four floats, so the matrix fills three whole attributes.
  for (int c = 0; c < 3; ++c) out.insert(out.end(), {n[c].x, n[c].y, n[c].z, 0.0f});
  out.insert(out.end(), {tint.x, tint.y, tint.z, tint.w});
}

// Grows a stream buffer to hold `bytes` and fills it.
void Stream(unsigned buffer, size_t& capacity, const void* data, size_t bytes) {
  // The buffer stays bound to GL_ARRAY_BUFFER afterwards. Its name does not change when the
  // storage is replaced, so vertex arrays that already point at it remain valid.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Doubling keeps a slowly growing stream from being enlarged again and again: with 32768 bytes
  // held, a need for 40000 gives 65536, while a need for 100000 gives just that.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  // The capacity may exceed the data, so the tail of the buffer is undefined and draws must keep
  // to the count they were given.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Makes no GL call; the GL objects come from Init. The lifetime token taken from the display lets
// later calls find out that the display, and its context with it, is gone.
Renderer::Renderer(Display& display) : display_(&display), lifetime_(display.lifetime()) {}

Renderer::~Renderer() {
  Release();
}

// Builds the programs the first frame needs, then the vertex arrays, buffers, white texture and
// samplers. A second call after success does nothing. If a program fails, it returns before any
// buffer or texture is made, and ready_ stays false, which turns the drawing methods into no-ops.
bool Renderer::Init(std::string* error) {
  if (ready_) return true;
  if (!alive()) {
    if (error) *error = "the display is closed";
    return false;
  }
  if (!meshProgram_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error) ||
      !particleProgram_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment,
                              error) ||
      !overlayProgram_.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, error))
    return false;

  // A core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes. The full-screen triangle in Fxaa uses this empty one.
  glGenVertexArrays(1, &emptyVao_);

  // No storage is given yet: Stream allocates it the first time DrawItems has something to draw.
  glGenBuffers(1, &instanceBuffer_);

  // Particles: a shared corner quad and a per-particle stream.
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCorners_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleVao_);
  // In triangle strip order: bottom left, bottom right, top left, top right.
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // glVertexAttribPointer remembers the buffer bound at the moment of the call, so the stream must
  // be bound here, after the corner attribute is set and before the per-particle ones.
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  particleCapacity_ = 1024 * kParticleFloats * sizeof(float);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr,
               GL_STREAM_DRAW);
  // Attribute 1 starts at byte 0 and attribute 2 at byte 16 of a 32-byte particle. The divisor of
  // 1 moves them on once per particle, while the corner in attribute 0 moves on per vertex.
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                          reinterpret_cast<const void*>((a - 1) * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }

  // Ball shadows: the same corner quad and a per-ball sphere stream.
  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowBuffer_);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  shadowCapacity_ = 256 * 4 * sizeof(float);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity_), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);

  // The overlay's triangle stream.
  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayBuffer_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
  overlayCapacity_ = 4096 * sizeof(Vertex2D);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity_), nullptr, GL_STREAM_DRAW);
  // The three attributes below take two, two and four floats at byte offsets 0, 8 and 16. A change
  // to Vertex2D that alters its size stops the build here; a mere reordering of its fields would
  // not.
  static_assert(sizeof(Vertex2D) == 8 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // Takes the place of a missing picture, so the shaders can sample a texture in any case. At 1 by
  // 1 its single level is already a full mipmap chain, so it also works under the mipmapping
  // repeatSampler_.
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // A sampler bound to a unit overrides the filter and wrap settings of the texture itself. That
  // is why passes that want a texture's own settings bind sampler 0.
  glGenSamplers(1, &repeatSampler_);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenSamplers(1, &clampSampler_);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The overlay's pictures are rastered at the size they are drawn: no mipmaps to choose from.
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  // A sampler uniform keeps its value in the program, so the texture unit is set once here and not
  // per draw.
  meshProgram_.Use();
  glUniform1i(meshProgram_.Uniform("u_texture"), 0);
  overlayProgram_.Use();
  glUniform1i(overlayProgram_.Uniform("u_texture"), 0);
  glUseProgram(0);
  ready_ = true;
  return true;
}

// Builds the two programs that need the offscreen target. They stand or fall together: if either
// fails, postReady_ stays false and Draw goes on sending the scene straight to the window at full
// size, without smoothing or ball shadows.
void Renderer::BuildPostPasses() {
  // Set before the outcome is known, so that a failed build is not tried again on the next frame.
  postTried_ = true;
  std::string error;
  postReady_ =
      fxaaProgram_.Build("fxaa", shaders::kFullscreenVertex, shaders::kFxaaFragment, &error) &&
      shadowProgram_.Build("sphere shadow", shaders::kSphereShadowVertex,
                           shaders::kSphereShadowFragment, &error);
  if (!postReady_) {
    Log::Warning("The renderer draws without edge smoothing and ball shadows: " + error);
    return;
  }
  fxaaProgram_.Use();
  glUniform1i(fxaaProgram_.Uniform("u_scene"), 0);
  shadowProgram_.Use();
  // Depth is read from unit 1, which leaves unit 0 to the mesh textures.
  glUniform1i(shadowProgram_.Uniform("u_depth"), 1);
  glUseProgram(0);
}

// Frees the GL objects while the context exists. The names are set to zero afterwards, so the
// second call that comes from the destructor after the shutdown hook finds no buffer, array,
// texture or sampler to delete twice. Clearing postTried_ lets a later Init build the post passes
// anew.
void Renderer::Release() {
  if (!alive()) {
    ready_ = false;
    return;  // the context went with the display, and every object in it
  }
  cache_.Release();
  meshProgram_.Release();
  particleProgram_.Release();
  overlayProgram_.Release();
  fxaaProgram_.Release();
  shadowProgram_.Release();
  target_.Release();
  resolve_.Release();
  const unsigned buffers[] = {instanceBuffer_, particleCorners_, particleBuffer_, overlayBuffer_,
                              shadowBuffer_};
  for (unsigned b : buffers) {
    if (b) glDeleteBuffers(1, &b);
  }
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
  if (shadowVao_) glDeleteVertexArrays(1, &shadowVao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  shadowBuffer_ = shadowVao_ = emptyVao_ = 0;
  postReady_ = postTried_ = false;
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (repeatSampler_) glDeleteSamplers(1, &repeatSampler_);
  if (clampSampler_) glDeleteSamplers(1, &clampSampler_);
  instanceBuffer_ = particleCorners_ = particleBuffer_ = overlayBuffer_ = 0;
  particleVao_ = overlayVao_ = whiteTexture_ = repeatSampler_ = clampSampler_ = 0;
  ready_ = false;
}

// Only notes the path. The next RenderFrame writes the file, and several requests made before it
// share that one frame.
void Renderer::RequestScreenshot(std::string path) {
  pendingShots_.push_back(std::move(path));
}

// Reads the window's framebuffer, so it must run after Draw and before the swap, when the back
// buffer's content becomes undefined. It returns false when the renderer is not running or the
// window has no area, and rgba is then left as it was.
bool Renderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!ready_ || !alive()) return false;
  width = display_->pixelWidth();
  height = display_->pixelHeight();
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width * height * 4));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL reads bottom row first; images are stored top row first.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width * 4);
  // With a height of 600, image row 0 is copied from GL row 599 and row 599 from GL row 0.
  for (int y = 0; y < height; ++y) {
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
  }
  return true;
}

// Draws a fresh frame for the picture and does not swap, so the frame is not shown by this call.
// It also skips AdaptQuality, so the time it takes is not measured as a frame of its own. If it
// makes the very first draw, the picture has no smoothing or ball shadows yet.
bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
  if (!ready_ || !alive()) {
    if (error) *error = "no renderer is running (a headless run has no pixels)";
    return false;
  }
  Draw();
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  if (!ReadPixels(w, h, pixels)) {
    if (error) *error = "cannot read the frame back";
    return false;
  }
  return WritePng(path, w, h, pixels, error);
}

// Feeds the governor the time between two calls of RenderFrame, which covers the game's own work
// and the wait for the screen as well as the drawing. The first call has no earlier frame to
// measure from and just stores the time.
void Renderer::AdaptQuality() {
  const auto now = std::chrono::steady_clock::now();
  if (framed_) {
    const double seconds = std::chrono::duration<double>(now - lastFrame_).count();
    const double at = std::chrono::duration<double>(now.time_since_epoch()).count();
    // The size goes in before the frame time, because it limits the scales that may be chosen. A
    // window 720 pixels high allows 0.5 (360 pixels) but not 0.42 (302 pixels).
    quality_.SetWindowSize(display_->pixelWidth(), display_->pixelHeight());
    if (quality_.OnFrame(seconds, at, qualityHold_)) {
      const QualitySetting& q = quality_.setting();
      char line[128];
      std::snprintf(line, sizeof line, "Render quality: scale %.2f, edge smoothing %s, %s shadows",
                    static_cast<double>(q.scale), q.smoothEdges ? "on" : "off",
                    q.shadows == ShadowDetail::Full ? "full" : "simple");
      Log::Info(line);
    }
  }
  lastFrame_ = now;
  framed_ = true;
}

// The order matters: a quality change takes effect in the Draw that follows it, and screenshots
// are read before Swap gives the back buffer away.
void Renderer::RenderFrame() {
  if (!ready_ || !alive()) return;
  AdaptQuality();
  Draw();
  if (!pendingShots_.empty()) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    const bool read = ReadPixels(w, h, pixels);
    for (const std::string& path : pendingShots_) {
      // The preset text is what gets logged when the read itself failed, since WritePng is then
      // not called to replace it.
      std::string error = "cannot read the frame back";
      if (read && WritePng(path, w, h, pixels, &error)) {
        Log::Info("Screenshot saved to " + path);
      } else {
        Log::Error("Screenshot " + path + " failed: " + error);
      }
    }
    // Failed requests are dropped along with the finished ones, so a bad path is reported once and
    // not on each frame.
    pendingShots_.clear();
  }
  display_->Swap();
}

// Renders one frame into the back buffer without showing it. It uses the setting the governor
// holds at this moment and keeps a copy in frameQuality_, so the passes of one frame agree with
// each other.
void Renderer::Draw() {
  if (!ready_ || !alive()) return;
  Engine& engine = Engine::Current();
  display_->SyncScreenSize(engine);
  const int width = display_->pixelWidth();
  const int height = display_->pixelHeight();
  stats_ = RenderStats{};
  RenderContext& rc = RenderContext::Of(engine);

  // The first frame goes to the window as soon as it can; the passes that smooth it and shade
  // the balls compile once it is shown (a software renderer takes a while over each program),
  // so the start screen, which has no balls yet, appears that much sooner.
  if (!postTried_ && frames_ > 0) BuildPostPasses();
  frameQuality_ = quality_.setting();
  // A 1280 by 720 window at scale 0.85 gives a scene of 1088 by 612. The lower bound of 1 keeps a
  // minimised window from asking for an empty target.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * frameQuality_.scale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * frameQuality_.scale)));
  // The conditions are tested in order, so no target is made while smoothing is switched off or
  // the programs are missing. When this is false the scale is ignored and the ball shadows are
  // skipped, because there is no depth texture for them to read.
  offscreen_ = smoothEdges_ && postReady_ && target_.Ensure(sceneWidth, sceneHeight);
  // Equal left and right edges mean an empty rectangle. The cameras of this frame grow it together
  // through AddToEdgeRect.
  edgeRect_ = Vector4(0);
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? target_.sceneFramebuffer() : 0);
  // glClear obeys both the scissor box and the depth mask, so a leftover box or a closed mask
  // would leave part of the last frame standing.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, offscreen_ ? sceneWidth : width, offscreen_ ? sceneHeight : height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Sorted in a copy, because the shared list must keep its order of activation. Lower depths draw
  // first and so end up underneath; cameras of equal depth keep the order in which they became
  // active.
  cameras_.assign(rc.cameras.items().begin(), rc.cameras.items().end());
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  for (Camera* camera : cameras_) DrawCamera(*camera);
  if (offscreen_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Present(width, height);
  }
  DrawOverlay(width, height);

  glBindVertexArray(0);
  glUseProgram(0);
  // Runs on draws 120, 240 and so on. The items hold raw pointers obtained from the cache, so the
  // collection waits until the frame's last draw call.
  if (++frames_ % kCollectEvery == 0) cache_.Collect();
}

// The program must already be in use, as glUniform writes to the current one. Without a main light
// the direction is (0, 0, 1) and the colour black, which leaves the ambient light. The sky and
// ground colours are sent to the mesh program alone.
void Renderer::SetLighting(const GlProgram& program, bool meshProgram) {
  Vector3 dir(0, 0, 1);
  Vector3 color(0);
  if (const Light* light = Light::main()) {
    dir = light->direction();
    color = Vector3(light->color()) * light->intensity();
  }
  glUniform3fv(program.Uniform("u_lightDir"), 1, glm::value_ptr(dir));
  glUniform3fv(program.Uniform("u_lightColor"), 1, glm::value_ptr(color));
  const Vector3 ambient(RenderSettings::ambientLight());
  glUniform3fv(program.Uniform("u_ambient"), 1, glm::value_ptr(ambient));
  if (meshProgram) {
    const Vector3 sky(RenderSettings::skyColor());
    const Vector3 ground(RenderSettings::groundColor());
    glUniform3fv(program.Uniform("u_sky"), 1, glm::value_ptr(sky));
    glUniform3fv(program.Uniform("u_ground"), 1, glm::value_ptr(ground));
  }
}

// Stores how many pixels one world unit covers at depth 1, for MeshToDraw. A 60 degree view has a
// projection factor of about 1.732, so 1000 pixels of height give 866. For the overlay's
// projection, 2 / height * height / 2 gives one pixel per unit.
void Renderer::SetLodScale(const Matrix4& projection, float viewportHeight, bool orthographic) {
  lodScale_ = std::abs(projection[1][1]) * viewportHeight * 0.5f;
  lodOrthographic_ = orthographic;
}

// Picks a mesh by its size on screen. With a scale value of 866, a model of scale 1 at depth 10
// covers 86.6 pixels per unit, and the first entry whose limit is at least that is taken, so the
// order of the list decides. With no match the full mesh is drawn.
std::shared_ptr<const Mesh> Renderer::MeshToDraw(const std::shared_ptr<const Mesh>& mesh,
                                                 const Matrix4& model, float depth) const {
  if (!mesh || mesh->lods.empty() || lodScale_ <= 0) return mesh;
  // At or behind the camera plane the division by depth below means nothing, so the full mesh is
  // used.
  if (!lodOrthographic_ && depth <= 1e-3f) return mesh;
  // The longest axis counts, so a model stretched in one direction keeps the detail that direction
  // needs.
  const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                glm::length(Vector3(model[2]))});
  const float pixelsPerUnit = scale * lodScale_ / (lodOrthographic_ ? 1.0f : depth);
  for (const Mesh::Lod& lod : mesh->lods) {
    if (lod.mesh && pixelsPerUnit <= lod.maxPixelsPerUnit) return lod.mesh;
  }
  return mesh;
}

// Turns a renderer into an item for DrawItems, or into nothing if it has no filter or the cache
// yields no mesh. The item stores raw pointers to the mesh and the material, so it is meant for
// the draw that follows and not for keeping.
void Renderer::CollectRenderer(MeshRenderer& r, const Matrix4& view) {
  const MeshFilter* filter = r.meshFilter();
  if (!filter) return;
  const Matrix4 model = r.transform().localToWorldMatrix();
  // The depth is that of the model's origin, growing away from the camera. Transparent items are
  // sorted by it, so two large ones that overlap are ordered by their origins and not by their
  // nearest points.
  const float depth = (view * model[3]).z;
  GpuMesh* mesh = cache_.Get(MeshToDraw(filter->sharedMesh(), model, depth));
  if (!mesh) return;
  const Material* material =
      r.sharedMaterial() ? r.sharedMaterial().get() : DefaultMaterial().get();
  // The key is worked out once here, so that the sort does not hash a material at each comparison.
  // A negative determinant, such as that of scale (-1, 1, 1), marks a mirrored model whose
  // triangles wind the other way.
  items_.push_back({mesh, material, model, depth, MaterialKey(*material),
                    glm::determinant(glm::mat3(model)) < 0});
}

// Gathers the renderers of one object and its descendants, for objects placed in the overlay. An
// inactive object ends the walk for its whole branch. Camera layers play no part here.
void Renderer::CollectTree(GameObject& o, const Matrix4& view) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (auto* r = ComponentAs<MeshRenderer>(c.get()); r && r->isActiveAndEnabled())
      CollectRenderer(*r, view);
  }
  for (Transform* child : o.transform().children()) CollectTree(child->gameObject(), view);
}

void Renderer::DrawCamera(Camera& camera) {
  ++stats_.cameras;
  // The camera's rectangle in the window, in the scene's own pixels when it is drawn smaller.
  const float s = offscreen_ ? frameQuality_.scale : 1.0f;
  // At scale 0.5 a rectangle of (100, 50, 641, 360) becomes (50, 25, 321, 180). The whole numbers
  // matter beyond the viewport: the shadow shader divides pixel positions by this same rectangle
  // to rebuild surface points.
  const Vector4 pr = s == 1.0f ? camera.pixelRect() : glm::floor(camera.pixelRect() * s + 0.5f);
  const GLint x = static_cast<GLint>(pr.x), y = static_cast<GLint>(pr.y);
  const GLsizei w = static_cast<GLsizei>(pr.z), h = static_cast<GLsizei>(pr.w);
  glViewport(x, y, w, h);
  // The viewport does not limit glClear, so the scissor box keeps the clear inside this camera's
  // rectangle. Depth is cleared for any flag but Nothing, colour just for SolidColor, which lets a
  // later camera draw over the picture of an earlier one.
  if (camera.clearFlags() != CameraClearFlags::Nothing) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (camera.clearFlags() == CameraClearFlags::SolidColor) {
      const Color& c = camera.backgroundColor();
      glClearColor(c.x, c.y, c.z, 1);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
  }
  const Matrix4 view = camera.worldToCameraMatrix();
  const Matrix4 viewProj = camera.projectionMatrix() * view;
  // Must come before the renderers are collected, since MeshToDraw reads it. The height is that of
  // the scaled scene, so a smaller scene also moves to coarser meshes sooner.
  SetLodScale(camera.projectionMatrix(), static_cast<float>(h), camera.orthographic());
  items_.clear();
  RenderContext& rc = RenderContext::Of(Engine::Current());
  for (MeshRenderer* r : rc.renderers.items()) {
    if (camera.DrawsLayer(r->gameObject().layer)) CollectRenderer(*r, view);
  }
  const Transform& t = camera.transform();
  DrawItems({viewProj, t.position(), t.forward(), camera.orthographic(), &camera, pr});
  // Comes after the meshes, so that particles are tested against finished depth and blend over
  // what is already there.
  DrawParticles(camera, viewProj);
}

// Expects the mesh program to be in use and sets the uniforms, texture, culling and winding of one
// batch. It sets the culling state in full each time, which is why other passes can switch it off
// without restoring it.
void Renderer::ApplyMaterial(const Material& m, bool mirrored) {
  const GlProgram& p = meshProgram_;
  glUniform1f(p.Uniform("u_smoothness"), m.smoothness());
  glUniform1f(p.Uniform("u_metallic"), m.metallic());
  glUniform1f(p.Uniform("u_rim"), m.rim());
  glUniform1f(p.Uniform("u_topLight"), m.topLight());
  glUniform1f(p.Uniform("u_unlit"), m.unlit() ? 1.0f : 0.0f);
  glUniform1f(p.Uniform("u_transparent"), m.transparent() ? 1.0f : 0.0f);
  glUniform1f(p.Uniform("u_vertexColors"), m.vertexColors() ? 1.0f : 0.0f);
  glUniform3f(p.Uniform("u_emission"), m.emission().x, m.emission().y, m.emission().z);
  glUniform2f(p.Uniform("u_texScale"), m.textureScale().x, m.textureScale().y);
  unsigned texture = whiteTexture_;
  if (!m.texturePath().empty()) {
    if (unsigned id =
            cache_.Get(TextureLibrary::Get(m.texturePath()), GpuCache::TextureUse::Scaled))
      texture = id;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindSampler(0, repeatSampler_);
  if (m.cull() == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(m.cull() == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // Meshes wind clockwise seen from the front (left-handed space); a mirroring transform
  // turns that over.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
}

// Draws and batches what was collected, opaque items first. An empty list returns at once, so a
// camera that shows no meshes draws no ball shadows either.
void Renderer::DrawItems(const Pass& pass) {
  if (items_.empty()) return;
  const auto firstTransparent = std::stable_partition(
      items_.begin(), items_.end(), [](const Item& i) { return !i.material->transparent(); });
  // Opaque items need no order by distance, since the depth test settles what is seen, so they are
  // grouped to make the batches long. Comparing mesh addresses serves the grouping and has no
  // other meaning.
  std::sort(items_.begin(), firstTransparent, [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.key != b.key) return a.key < b.key;
    return a.mirrored < b.mirrored;
  });
  // Blending depends on order: the render queue comes first, then far before near. The stable sort
  // keeps ties in the order they were collected, so they do not swap from frame to frame.
  std::stable_sort(firstTransparent, items_.end(), [](const Item& a, const Item& b) {
    if (a.material->renderQueue() != b.material->renderQueue())
      return a.material->renderQueue() < b.material->renderQueue();
    return a.depth > b.depth;
  });

  if (pass.shadowsFor && offscreen_) AddToEdgeRect(pass);
  // Filled after the sorting, so item number i is also instance number i in the buffer. Reordering
  // items_ later in this method would give models the wrong matrices and colours.
  instances_.clear();
  for (const Item& i : items_) AppendInstance(instances_, i.model, i.material->color());
  Stream(instanceBuffer_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(float));

  meshProgram_.Use();
  glUniformMatrix4fv(meshProgram_.Uniform("u_viewProj"), 1, GL_FALSE,
                     glm::value_ptr(pass.viewProj));
  glUniform3fv(meshProgram_.Uniform("u_cameraPos"), 1, glm::value_ptr(pass.cameraPos));
  glUniform3fv(meshProgram_.Uniform("u_viewDir"), 1, glm::value_ptr(pass.forward));
  glUniform1f(meshProgram_.Uniform("u_ortho"), pass.ortho ? 1.0f : 0.0f);
  SetLighting(meshProgram_, true);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const size_t transparentFrom = static_cast<size_t>(firstTransparent - items_.begin());
  // The loop also runs once with i at the end, so that the shadows are drawn when nothing is
  // transparent. With 5 opaque and 2 transparent items they come at i = 5, with 7 opaque ones at i
  // = 7, just before the break.
  for (size_t i = 0; i <= items_.size();) {
    if (i == transparentFrom && pass.shadowsFor) DrawSphereShadows(pass);
    if (i == items_.size()) break;
    const Item& first = items_[i];
    const bool transparent = i >= transparentFrom;
    size_t j = i + 1;
    // Extends the batch over neighbours that can share one call. It stops at the first transparent
    // item even if the look matches, so i lands exactly on transparentFrom and the shadow pass is
    // not jumped over.
    while (j < items_.size() && (j < transparentFrom) == !transparent &&
           items_[j].mesh == first.mesh && items_[j].mirrored == first.mirrored &&
           SameLook(*items_[j].material, *first.material))
      ++j;
    if (transparent) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent surfaces are tested against depth but do not write it, so they cannot hide one
      // another or the particles that follow.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    ApplyMaterial(*first.material, first.mirrored);
    glBindVertexArray(first.mesh->vao);
    // Bound again for each batch, because the shadow pass streams into another buffer and the
    // attribute pointers below take whichever one is bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // glDrawElementsInstanced starts at instance 0, so the pointers are moved to the batch's first
    // one instead: at 128 bytes each, a batch that begins at item 3 starts at byte 384.
    const size_t base = i * kInstanceFloats * sizeof(float);
    const GLint sizes[8] = {4, 4, 4, 4, 4, 4, 4, 4};
    for (GLuint a = 0; a < 8; ++a) {
      glEnableVertexAttribArray(4 + a);
      glVertexAttribPointer(4 + a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
      glVertexAttribDivisor(4 + a, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(j - i));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(j - i);
    i = j;
  }
  // Later code counts on this: a depth clear, as in DrawObject3D, has no effect while the mask is
  // closed.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// Darkens the opaque picture around and behind the balls. It runs between opaque and transparent
// items: the depth it reads must hold the finished opaque surfaces, and the transparent ones drawn
// afterwards are not darkened.
void Renderer::DrawSphereShadows(const Pass& pass) {
  if (!offscreen_ || !ballShadows_ || !pass.shadowsFor) return;
  RenderContext& rc = RenderContext::Of(Engine::Current());
  shadowData_.clear();
  for (SphereShadow* s : rc.sphereShadows.items()) {
    if (!pass.shadowsFor->DrawsLayer(s->gameObject().layer)) continue;
    const Vector4 sphere = s->WorldSphere();
    // The fourth component is the radius, by which the shader sizes its quad, so a ball without
    // one has nothing to cast.
    if (sphere.w <= 0) continue;
    shadowData_.insert(shadowData_.end(), {sphere.x, sphere.y, sphere.z, sphere.w});
  }
  if (shadowData_.empty()) return;
  const Light* light = Light::main();
  // With no light this is the reverse of the default direction in SetLighting, so both agree on
  // where light would come from.
  const Vector3 toLight = light ? -light->direction() : Vector3(0, 0, -1);
  const GLsizei count = static_cast<GLsizei>(shadowData_.size() / 4);
  Stream(shadowBuffer_, shadowCapacity_, shadowData_.data(), shadowData_.size() * sizeof(float));

  // Reads the depth the opaque meshes left while it writes the colour alone.
  glBindFramebuffer(GL_FRAMEBUFFER, target_.colorOnlyFramebuffer());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, target_.depthTexture());
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
  const Transform& t = pass.shadowsFor->transform();
  // The shader turns a pixel and its depth back into a world position with this matrix, so it must
  // be the inverse of the very matrix the meshes were drawn with.
  const Matrix4 inverse = glm::inverse(pass.viewProj);
  shadowProgram_.Use();
  glUniformMatrix4fv(shadowProgram_.Uniform("u_viewProj"), 1, GL_FALSE,
                     glm::value_ptr(pass.viewProj));
  glUniformMatrix4fv(shadowProgram_.Uniform("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(shadowProgram_.Uniform("u_right"), 1, glm::value_ptr(t.right()));
  glUniform3fv(shadowProgram_.Uniform("u_up"), 1, glm::value_ptr(t.up()));
  glUniform3fv(shadowProgram_.Uniform("u_toLight"), 1, glm::value_ptr(toLight));
  glUniform3fv(shadowProgram_.Uniform("u_cameraPos"), 1, glm::value_ptr(pass.cameraPos));
  glUniform4fv(shadowProgram_.Uniform("u_viewport"), 1, glm::value_ptr(pass.viewport));
  glUniform1f(shadowProgram_.Uniform("u_reach"), kShadowReach);
  glUniform1f(shadowProgram_.Uniform("u_shadowStrength"), kShadowStrength);
  glUniform1f(shadowProgram_.Uniform("u_contactStrength"), kContactStrength);
  // In the simple form the quad reaches 2.3 radii from the centre, and the contact darkening fades
  // out at 2.2, so the quad's border does not show.
  glUniform1f(shadowProgram_.Uniform("u_simple"),
              frameQuality_.shadows == ShadowDetail::Simple ? 1.0f : 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Multiplies the colour already there by the shader's result. Overlapping shadows add up without
  // an order: two that each leave 0.64 leave about 0.41 together.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glBindVertexArray(shadowVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  ++stats_.drawCalls;
  stats_.sphereShadows += count;

  // Hands the state back to the loop in DrawItems. The depth texture is taken off its unit because
  // it becomes the depth attachment again, and reading it while drawing into it is undefined. The
  // mesh program kept its uniforms, so selecting it is enough.
  glBindFramebuffer(GL_FRAMEBUFFER, target_.sceneFramebuffer());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  meshProgram_.Use();
}

// Grows edgeRect_, in scene pixels, by the screen box of each item's bounds, so that Fxaa can
// leave the rest of the frame alone. Particles do not add to it.
void Renderer::AddToEdgeRect(const Pass& pass) {
  const Vector4& vp = pass.viewport;
  for (const Item& item : items_) {
    const Matrix4 m = pass.viewProj * item.model;
    Vector2 lo(1e9f), hi(-1e9f);
    bool behind = false;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of the number choose between minimum and maximum: corner 5 takes the
      // largest x, the smallest y and the largest z.
      const Vector3 p(corner & 1 ? item.mesh->boundsMax.x : item.mesh->boundsMin.x,
                      corner & 2 ? item.mesh->boundsMax.y : item.mesh->boundsMin.y,
                      corner & 4 ? item.mesh->boundsMax.z : item.mesh->boundsMin.z);
      const Vector4 clip = m * Vector4(p, 1);
      if (clip.w <= 1e-4f) {
        behind = true;
        break;
      }
      const Vector2 ndc = Vector2(clip) / clip.w;
      lo = glm::min(lo, ndc);
      hi = glm::max(hi, ndc);
    }
    if (behind) {
      lo = Vector2(-1);
      hi = Vector2(1);
    }
    lo = glm::clamp(lo, Vector2(-1), Vector2(1));
    hi = glm::clamp(hi, Vector2(-1), Vector2(1));
    // Something that fills most of the view (a backdrop) shows no edge inside it.
    if ((hi.x - lo.x) * (hi.y - lo.y) > 0.9f * 4.0f) continue;
    // From the range -1 to 1 into the camera's pixels: in a viewport of 1088 by 612 at the origin,
    // a box from -0.5 to 0.5 both ways becomes x 272 to 816 and y 153 to 459.
    const Vector4 px(vp.x + (lo.x * 0.5f + 0.5f) * vp.z, vp.y + (lo.y * 0.5f + 0.5f) * vp.w,
                     vp.x + (hi.x * 0.5f + 0.5f) * vp.z, vp.y + (hi.y * 0.5f + 0.5f) * vp.w);
    // A rectangle without width is the empty one set by Draw, so the first box replaces it. A
    // union with it would stretch the area to the window's corner.
    if (edgeRect_.z <= edgeRect_.x) {
      edgeRect_ = px;
    } else {
      edgeRect_ = Vector4(glm::min(Vector2(edgeRect_), Vector2(px)),
                          glm::max(Vector2(edgeRect_.z, edgeRect_.w), Vector2(px.z, px.w)));
    }
  }
}

// Brings the offscreen scene to the window and leaves the window's framebuffer bound for the
// overlay. The copies obey the scissor test, which has to be off here, as DrawCamera leaves it.
void Renderer::Present(int width, int height) {
  const int sw = target_.width(), sh = target_.height();
  bool smooth = frameQuality_.smoothEdges;
  const bool scaled = sw != width || sh != height;
  // Smoothing reads the scene's colour texture and so cannot write into it; a scaled scene needs
  // this second target in between. If it cannot be had, the frame is still scaled up, just not
  // smoothed.
  if (smooth && scaled && !resolve_.Ensure(sw, sh)) smooth = false;
  // The frame as drawn, then the smoothing only where the 3D objects' edges can be; a scene
  // drawn smaller is smoothed at its own size and then scaled up to the window.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.sceneFramebuffer());
  if (scaled) {
    if (smooth) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.colorOnlyFramebuffer());
      // The whole picture is copied first, because Fxaa then overwrites no more than the edge
      // rectangle.
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, resolve_.colorOnlyFramebuffer());
      Fxaa(sw, sh);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_.colorOnlyFramebuffer());
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (smooth) Fxaa(width, height);
}

// Draws into whichever framebuffer the caller has bound, and always reads target_, so width and
// height must be those of target_. Nothing is drawn when no mesh has marked an edge area.
void Renderer::Fxaa(int width, int height) {
  if (edgeRect_.z <= edgeRect_.x || edgeRect_.w <= edgeRect_.y) return;
  // A margin of two pixels lets the blend reach just past the meshes. A left edge at 100.7 starts
  // at 98, and a right edge at 100.7 ends before 103, so pixel 102 is the last one included.
  const int x0 = std::max(0, static_cast<int>(edgeRect_.x) - 2);
  const int y0 = std::max(0, static_cast<int>(edgeRect_.y) - 2);
  const int x1 = std::min(width, static_cast<int>(edgeRect_.z) + 3);
  const int y1 = std::min(height, static_cast<int>(edgeRect_.w) + 3);
  if (x1 <= x0 || y1 <= y0) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  // The viewport spans the whole target while the scissor box limits the work, so texture
  // coordinates still match the full picture.
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  fxaaProgram_.Use();
  glUniform2f(fxaaProgram_.Uniform("u_texel"), 1.0f / static_cast<float>(width),
              1.0f / static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.colorTexture());
  // Without this the repeating sampler of the last mesh could still sit on the unit, and reads
  // past one border would fetch colours from the opposite one.
  glBindSampler(0, 0);
  glBindVertexArray(emptyVao_);
  // The vertex shader turns the numbers 0, 1 and 2 into the corners (-1, -1), (3, -1) and (-1, 3),
  // a triangle that covers the whole view.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
}

// Gathers the particles of the systems this camera shows into at most two instanced draws, one per
// render mode. Within a draw they keep the order of the systems and their particles; they are not
// sorted by distance.
void Renderer::DrawParticles(Camera& camera, const Matrix4& viewProj) {
  RenderContext& rc = RenderContext::Of(Engine::Current());
  if (rc.particleSystems.empty()) return;
  const Transform& t = camera.transform();
  const Vector3 right = t.right(), up = t.up(), forward = t.forward();
  for (int mode = 0; mode < 2; ++mode) {
    particleData_.clear();
    for (ParticleSystem* ps : rc.particleSystems.items()) {
      if (static_cast<int>(ps->renderMode()) != mode || ps->particles().empty()) continue;
      if (!camera.DrawsLayer(ps->gameObject().layer)) continue;
      const Matrix4 m = ps->simulationToWorld();
      const float scale = ps->drawScale();
      for (const Particle& p : ps->particles()) {
        const Vector3 world(m * Vector4(p.position, 1));
        const Color c = ps->ColorOf(p);
        // Eight floats, as kParticleFloats and the attributes set up in Init expect: centre, size,
        // then colour. The centre is already in world space, so systems with different transforms
        // fit in one draw.
        particleData_.insert(particleData_.end(), {world.x, world.y, world.z, ps->SizeOf(p) * scale,
                                                   c.x, c.y, c.z, c.w});
      }
    }
    if (particleData_.empty()) continue;
    const GLsizei count = static_cast<GLsizei>(particleData_.size() / kParticleFloats);
    Stream(particleBuffer_, particleCapacity_, particleData_.data(),
           particleData_.size() * sizeof(float));
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("u_viewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(particleProgram_.Uniform("u_right"), 1, glm::value_ptr(right));
    glUniform3fv(particleProgram_.Uniform("u_up"), 1, glm::value_ptr(up));
    glUniform3fv(particleProgram_.Uniform("u_forward"), 1, glm::value_ptr(forward));
    glUniform1f(particleProgram_.Uniform("u_sphere"), mode == 1 ? 1.0f : 0.0f);
    SetLighting(particleProgram_, false);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by nearer meshes but leave no depth, so they do not cut into one
    // another's soft parts.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    ++stats_.drawCalls;
    stats_.particles += count;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws an object tree amid the overlay, with one world unit per window pixel and the origin at
// the bottom left. Depth is cleared first so that neither the scene nor an earlier overlay object
// can hide it. The pass names no camera, so there are no ball shadows and no edge rectangle.
void Renderer::DrawObject3D(GameObject& object, int width, int height) {
  glClear(GL_DEPTH_BUFFER_BIT);
  items_.clear();
  const Matrix4 view(1.0f);
  const Matrix4 proj = glm::orthoLH_NO(0.0f, static_cast<float>(width), 0.0f,
                                       static_cast<float>(height), -kOverlayDepth, kOverlayDepth);
  SetLodScale(proj, static_cast<float>(height), true);
  CollectTree(object, view);
  DrawItems({proj, Vector3(0, 0, -kOverlayDepth), Vector3(0, 0, 1), true});
}

// Asks the overlay callback for a new list and draws its commands in order, later ones on top. The
// window's framebuffer must be bound. The vertices go up in one stream, and each command draws its
// own range of them.
void Renderer::DrawOverlay(int width, int height) {
  overlayList_.Clear();
  if (overlay_) overlay_(overlayList_);
  const auto& commands = overlayList_.commands();
  if (commands.empty()) return;
  stats_.overlayCommands = static_cast<int>(commands.size());
  glViewport(0, 0, width, height);
  const auto& vertices = overlayList_.vertices();
  if (!vertices.empty())
    Stream(overlayBuffer_, overlayCapacity_, vertices.data(), vertices.size() * sizeof(Vertex2D));
  // Tells whether the 2D state is in place. It is set at the first command that needs it and again
  // after a 3D object, whose drawing changes the program, vertex array, sampler and blending.
  bool overlayState = false;
  for (const DrawList2D::Command& cmd : commands) {
    if (cmd.object) {
      DrawObject3D(*cmd.object, width, height);
      overlayState = false;
      continue;
    }
    if (cmd.vertexCount == 0) continue;
    if (!overlayState) {
      overlayProgram_.Use();
      glUniform2f(overlayProgram_.Uniform("u_screen"), static_cast<float>(width),
                  static_cast<float>(height));
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glBindVertexArray(overlayVao_);
      glActiveTexture(GL_TEXTURE0);
      glBindSampler(0, clampSampler_);
      overlayState = true;
    }
    unsigned texture = whiteTexture_;
    if (cmd.texture) {
      if (unsigned id = cache_.Get(cmd.texture, GpuCache::TextureUse::DrawnAtItsSize)) texture = id;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cmd.firstVertex),
                 static_cast<GLsizei>(cmd.vertexCount));
    ++stats_.drawCalls;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

// Hooks a renderer into the engine's steps. The stored functions share its ownership, so the
// returned reference is good for as long as the engine keeps them. If Init fails the hooks are
// still added, but RenderFrame then returns at once and the game runs without a picture.
Renderer& InstallRenderer(Engine& engine, Display& display) {
  auto renderer = std::make_shared<Renderer>(display);
  std::string error;
  if (!renderer->Init(&error)) Log::Error("The renderer cannot start: " + error);
  std::weak_ptr<void> alive = display.lifetime();
  Display* target = &display;
  Engine* owner = &engine;
  // The screen size is brought up to date before input is handled, and again in Draw. The display
  // may be gone before the engine, so its lifetime is checked before the plain pointer is used.
  engine.AddSystem(FrameStep::Input, [alive, target, owner] {
    if (!alive.expired()) target->SyncScreenSize(*owner);
  });
  engine.AddSystem(FrameStep::Render, [renderer] { renderer->RenderFrame(); });
  // Frees the GL objects at shutdown instead of waiting for the last shared owner to let go of the
  // renderer.
  engine.AddShutdownHook([renderer] { renderer->Release(); });
  return *renderer;
}

// Writes rows given top first, four bytes per pixel, and returns false with a message if the
// buffer is too small for the size, the surface cannot be made or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4)) {
    if (error) *error = "no pixels to write";
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = std::string("cannot make an image: ") + SDL_GetError();
    return false;
  }
  SDL_LockSurface(s);
  for (int y = 0; y < height; ++y) {
    // Copied row by row because a surface may pad its rows, which makes the pitch larger than
    // width * 4.
    auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y * s->pitch);
    std::memcpy(dst, rgba.data() + static_cast<size_t>(y * width * 4),
                static_cast<size_t>(width * 4));
    // Blending leaves arbitrary alpha in the window's pixels; without this the saved picture could
    // be see-through in places.
    for (int x = 0; x < width; ++x) dst[x * 4 + 3] = 255;
  }
  SDL_UnlockSurface(s);
  const int result = IMG_SavePNG(s, path.c_str());
  // Freed before the result is looked at, so the failing path does not leak the surface.
  SDL_FreeSurface(s);
  if (result != 0) {
    if (error) *error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace engine
