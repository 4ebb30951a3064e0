#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleShapeType { Sphere, Hemisphere, Cone, Point };
enum class ParticleSimulationSpace { Local, World };
enum class ParticleRenderMode { Billboard, Sphere };

template <>
struct EnumNames<ParticleStopAction> {
  static constexpr std::array names{"None", "Disable", "Destroy", "Callback"};
};
template <>
struct EnumNames<ParticleShapeType> {
  static constexpr std::array names{"Sphere", "Hemisphere", "Cone", "Point"};
};
template <>
struct EnumNames<ParticleSimulationSpace> {
  static constexpr std::array names{"Local", "World"};
};
template <>
struct EnumNames<ParticleRenderMode> {
  static constexpr std::array names{"Billboard", "Sphere"};
};

// A value picked uniformly from [min, max] for each particle; data writes a number or [min, max].
struct FloatRange {
  float min = 0;
  float max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT(google-explicit-constructor)
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
};
template <>
struct Codec<FloatRange> {
  static void Read(const Json& j, FloatRange& v, ReadContext& ctx);
};

struct ParticleBurst {
  float time = 0;
  int count = 30;
  int cycles = 1;
  float interval = 0.01f;
  template <class F>
  static void Fields(F& f) {
    f.Field("time", &ParticleBurst::time);
    f.Field("count", &ParticleBurst::count);
    f.Field("cycles", &ParticleBurst::cycles);
    f.Field("interval", &ParticleBurst::interval);
  }
};

struct ParticleMainModule {
  float duration = 5;
  bool loop = true;
  FloatRange startLifetime{5};
  FloatRange startSpeed{5};
  FloatRange startSize{1};
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0;
  bool playOnAwake = true;
  int maxParticles = 1000;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  ParticleStopAction stopAction = ParticleStopAction::None;
  bool useUnscaledTime = false;
  template <class F>
  static void Fields(F& f) {
    f.Field("duration", &ParticleMainModule::duration);
    f.Field("loop", &ParticleMainModule::loop);
    f.Field("startLifetime", &ParticleMainModule::startLifetime);
    f.Field("startSpeed", &ParticleMainModule::startSpeed);
    f.Field("startSize", &ParticleMainModule::startSize);
    f.Field("startColor", &ParticleMainModule::startColor);
    f.Field("gravityModifier", &ParticleMainModule::gravityModifier);
    f.Field("playOnAwake", &ParticleMainModule::playOnAwake);
    f.Field("maxParticles", &ParticleMainModule::maxParticles);
    f.Field("simulationSpace", &ParticleMainModule::simulationSpace);
    f.Field("stopAction", &ParticleMainModule::stopAction);
    f.Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime);
  }
};

struct ParticleEmissionModule {
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  template <class F>
  static void Fields(F& f) {
    f.Field("rateOverTime", &ParticleEmissionModule::rateOverTime);
    f.Field("bursts", &ParticleEmissionModule::bursts);
  }
};

// Where particles start and which way they fly: a cone opens along local +z.
struct ParticleShapeModule {
  ParticleShapeType type = ParticleShapeType::Cone;
  float radius = 1;
  float angle = 25;  // degrees, cones only
  template <class F>
  static void Fields(F& f) {
    f.Field("type", &ParticleShapeModule::type);
    f.Field("radius", &ParticleShapeModule::radius);
    f.Field("angle", &ParticleShapeModule::angle);
  }
};

// Multiplies the start colour from `start` at birth to `end` at death.
struct ParticleColorOverLifetime {
  bool enabled = false;
  Color start{1, 1, 1, 1};
  Color end{1, 1, 1, 0};
  template <class F>
  static void Fields(F& f) {
    f.Field("enabled", &ParticleColorOverLifetime::enabled);
    f.Field("start", &ParticleColorOverLifetime::start);
    f.Field("end", &ParticleColorOverLifetime::end);
  }
};

struct ParticleSizeOverLifetime {
  bool enabled = false;
  float start = 1;
  float end = 0;
  template <class F>
  static void Fields(F& f) {
    f.Field("enabled", &ParticleSizeOverLifetime::enabled);
    f.Field("start", &ParticleSizeOverLifetime::start);
    f.Field("end", &ParticleSizeOverLifetime::end);
  }
};

struct Particle {
  Vector3 position;  // in simulation space
  Vector3 velocity;
  Color color;
  float size = 1;
  float age = 0;
  float lifetime = 1;
};

// Emits, moves and ages particles every frame (headless too); the renderer draws them as
// camera-facing discs or small shaded spheres. When a playing system has stopped emitting and
// its last particle has died it stops, raises onStopped once and runs its stop action.
class ParticleSystem : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  ParticleMainModule& main() { return main_; }
  ParticleEmissionModule& emission() { return emission_; }
  ParticleShapeModule& shape() { return shape_; }
  ParticleColorOverLifetime& colorOverLifetime() { return colorOverLifetime_; }
  ParticleSizeOverLifetime& sizeOverLifetime() { return sizeOverLifetime_; }
  ParticleRenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(ParticleRenderMode m) { renderMode_ = m; }

  // Starts from the beginning, or resumes emission of a stopping system; a system already
  // emitting carries on.
  void Play();
  // Ends emission; live particles run out their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Advances the system by `seconds` (the frame update calls it with the frame time).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Where a particle is drawn, in world space, with its size and colour at its age.
  Matrix4 simulationToWorld() const;
  float drawScale() const;
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  // Raised once for each stop, whatever the stop action.
  Action<> onStopped;

  template <class F>
  static void Fields(F& f) {
    f.Field("main", &ParticleSystem::main_);
    f.Field("emission", &ParticleSystem::emission_);
    f.Field("shape", &ParticleSystem::shape_);
    f.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_);
    f.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_);
    f.Field("renderMode", &ParticleSystem::renderMode_);
    f.Method("Play", &ParticleSystem::PlayMethod);
    f.Method("Stop", &ParticleSystem::StopMethod);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(ReadContext& ctx) const;

 private:
  void PlayMethod() { Play(); }
  void StopMethod() { Stop(); }
  void EmitOne();
  void ResetCycle();
  void ReportStop();
  float Pick(const FloatRange& r);

  ParticleMainModule main_;
  ParticleEmissionModule emission_;
  ParticleShapeModule shape_;
  ParticleColorOverLifetime colorOverLifetime_;
  ParticleSizeOverLifetime sizeOverLifetime_;
  ParticleRenderMode renderMode_ = ParticleRenderMode::Billboard;

  std::vector<Particle> particles_;
  std::vector<int> burstCycles_;
  std::mt19937 random_;
  float time_ = 0;
  float rateCarry_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
};

}  // namespace engine
