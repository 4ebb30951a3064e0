#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawList2D.h"
#include "platform/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/RenderQuality.h"

namespace engine {

class Camera;
class Display;
class Engine;
class GameObject;
class Material;
class MeshRenderer;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int instances = 0;
  int particles = 0;
  int overlayCommands = 0;
  int sphereShadows = 0;
};

// Draws a frame into the display: every active camera in depth order (its clear, then opaque
// meshes batched by mesh and material, the ball shadows over them, transparent meshes back to
// front, then particles) into an offscreen target, whose edges are smoothed on the way to the
// window; then the canvas overlay with the 3D objects placed in it, then any screenshot asked
// for. The quality of the 3D scene (its render scale, the smoothing, the shadows' detail) is the
// best unless a mode says otherwise, and can adapt to the frame times; the canvas overlay is
// always drawn at the window's own pixels.
class Renderer {
 public:
  explicit Renderer(Display& display);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and makes the buffers (once; InstallRenderer already calls it);
  // false, with the reason, when the driver refuses. A renderer that failed draws nothing.
  bool Init(std::string* error);
  bool ready() const { return ready_; }

  // Called every frame to fill the canvas layer (the UI installs it).
  void SetOverlayBuilder(std::function<void(DrawList2D&)> builder) {
    overlay_ = std::move(builder);
  }
  // Writes the next rendered frame to a PNG file; a failure goes to the log.
  void RequestScreenshot(std::string path);
  // Renders the current state now and writes it to a PNG file; false, with the reason, when
  // it cannot.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
  // Reads the drawn frame back: rows from the top, RGBA.
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);

  // The edge smoothing (and with it the offscreen target) and the ball shadows, which read the
  // target's depth; both on by default (a benchmark weighs them).
  void SetSmoothEdges(bool on) { smoothEdges_ = on; }
  void SetBallShadows(bool on) { ballShadows_ = on; }

  // Adapting to the frame times (auto; the game's default) or fixed at the best (the default
  // here, for tests and benchmarks) or the cheapest.
  void SetQualityMode(QualityMode mode) { quality_.SetMode(mode); }
  const QualityGovernor& quality() const { return quality_; }
  // While this answers true the quality stays as it is (a step would show on a ball in
  // flight). Asked only when a step is due.
  void SetQualityHold(std::function<bool()> hold) { qualityHold_ = std::move(hold); }

  // Draws the frame and shows it.
  void RenderFrame();
  // Draws the frame without showing it.
  void Draw();

  const RenderStats& stats() const { return stats_; }
  const GpuCache& cache() const { return cache_; }
  // Frees the GPU objects while the context still lives (the engine's shutdown runs it).
  void Release();

 private:
  struct Item {
    GpuMesh* mesh;
    const Material* material;
    Matrix4 model;
    float depth;
    uint64_t key;
    bool mirrored;
  };
  struct Pass {
    Matrix4 viewProj;
    Vector3 cameraPos;
    Vector3 forward;
    bool ortho;
    Camera* shadowsFor = nullptr;  // draws this camera's ball shadows after the opaque meshes
    Vector4 viewport{0};
  };

  bool alive() const { return !lifetime_.expired(); }
  void SetLighting(const GlProgram& program, bool meshProgram);
  void DrawCamera(Camera& camera);
  void CollectRenderer(MeshRenderer& r, const Matrix4& view);
  // The mesh to draw for a shape of this model: the coarsest of its forms that still looks the
  // same at the size it shows on the screen.
  std::shared_ptr<const Mesh> MeshToDraw(const std::shared_ptr<const Mesh>& mesh,
                                         const Matrix4& model, float depth) const;
  // Pixels across the view for one unit across, at one unit of depth (perspective) or anywhere
  // (orthographic); set for each pass before its renderers are gathered.
  void SetLodScale(const Matrix4& projection, float viewportHeight, bool orthographic);
  void CollectTree(GameObject& o, const Matrix4& view);
  void DrawItems(const Pass& pass);
  void ApplyMaterial(const Material& m, bool mirrored);
  void DrawParticles(Camera& camera, const Matrix4& viewProj);
  void DrawSphereShadows(const Pass& pass);
  void AddToEdgeRect(const Pass& pass);
  // The scene from the offscreen target to the window, smoothed and scaled up as this frame's
  // quality says.
  void Present(int width, int height);
  void Fxaa(int width, int height);
  void AdaptQuality();
  void BuildPostPasses();
  void DrawOverlay(int width, int height);
  void DrawObject3D(GameObject& object, int width, int height);

  Display* display_;  // non-owning; `lifetime_` tells whether it is still open
  std::weak_ptr<void> lifetime_;
  bool ready_ = false;
  GlProgram meshProgram_;
  GlProgram particleProgram_;
  GlProgram overlayProgram_;
  GlProgram fxaaProgram_;
  GlProgram shadowProgram_;
  bool postTried_ = false;
  float lodScale_ = 0;
  bool lodOrthographic_ = false;
  bool smoothEdges_ = true;
  bool ballShadows_ = true;
  bool postReady_ = false;  // the passes over the offscreen target compiled
  OffscreenTarget target_;
  // The smoothed scene at its own size, when it is scaled up to the window after.
  OffscreenTarget resolve_;
  bool offscreen_ = false;  // this frame's scene went to the target
  QualityGovernor quality_{QualityMode::High};
  QualitySetting frameQuality_;  // what this frame draws with
  std::function<bool()> qualityHold_;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool framed_ = false;
  // The screen rectangle (pixels: x0, y0, x1, y1) of this frame's 3D objects, where their edges
  // are; the backdrop that fills the screen adds nothing.
  Vector4 edgeRect_{0};
  unsigned emptyVao_ = 0;
  unsigned shadowVao_ = 0;
  unsigned shadowBuffer_ = 0;
  size_t shadowCapacity_ = 0;
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned particleVao_ = 0;
  unsigned particleCorners_ = 0;
  unsigned particleBuffer_ = 0;
  size_t particleCapacity_ = 0;
  unsigned overlayVao_ = 0;
  unsigned overlayBuffer_ = 0;
  size_t overlayCapacity_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned repeatSampler_ = 0;
  unsigned clampSampler_ = 0;
  GpuCache cache_;

  std::function<void(DrawList2D&)> overlay_;
  DrawList2D overlayList_;
  std::vector<Item> items_;
  std::vector<float> instances_;
  std::vector<float> particleData_;
  std::vector<float> shadowData_;
  std::vector<Camera*> cameras_;
  std::vector<std::string> pendingShots_;
  RenderStats stats_;
  uint64_t frames_ = 0;
};

// Renders the engine's frames into the display from now on (in the render step), keeping the
// engine's screen size equal to the window's. The renderer lives as long as the engine.
Renderer& InstallRenderer(Engine& engine, Display& display);

// Writes RGBA rows (top row first) as an opaque PNG; false, with the reason, when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace engine
