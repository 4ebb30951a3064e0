/*
 * Spawns, moves and ages particles on the CPU, and tells the owning object when an effect has run
 * out. Settings read from data are checked first, then enabling registers the system with the
 * render context and may start it. Each frame Simulate ages the live particles, emits new ones
 * along a cycle clock, and looks for the end of the effect. Two flags carry the state: emission
 * can be over while the system still counts as playing, until the last particle dies. The drawing
 * helpers at the end turn a stored particle into its colour, size and place at its current age.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/ParticleStopListener.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// Shared by the data check and Simulate, where it also bounds durations set from code, so a cycle
// has a length above zero.
constexpr float kMinDuration = 0.01f;
}  // namespace

// A single number becomes a range with equal ends, which Pick returns unchanged.
void Codec<FloatRange>::Read(const Json& j, FloatRange& v, ReadContext& ctx) {
  if (j.is_number()) {
    CheckDataNumber(j.get<double>(), ctx);
    v = FloatRange(j.get<float>());
    return;
  }
  float pair[2] = {0, 0};
  if (!j.is_array() || j.size() != 2) ctx.Fail("expected a number or [min, max]");
  ReadFloats<2>(j, pair, ctx);
  if (pair[1] < pair[0]) ctx.Fail("expected [min, max] with min no greater than max");
  v = FloatRange(pair[0], pair[1]);
}

// The comparisons are written as !(x >= limit) so that NaN, which fails every comparison, is
// rejected too. Only the lower end of a range is tested, because the codec already refuses a max
// below min.
void ParticleSystem::CheckData(ReadContext& ctx) const {
  const auto fail = [&](const char* module, const char* field, const char* why) {
    FieldScope m(ctx, module);
    FieldScope f(ctx, field);
    ctx.Fail(why);
  };
  if (!(main_.duration >= kMinDuration)) fail("main", "duration", "expected at least 0.01 seconds");
  if (!(main_.startLifetime.min > 0))
    fail("main", "startLifetime", "expected seconds greater than 0");
  if (!(main_.startSize.min >= 0)) fail("main", "startSize", "expected a size of 0 or more");
  if (main_.maxParticles < 1 || main_.maxParticles > 100000)
    fail("main", "maxParticles", "expected a whole number from 1 to 100000");
  if (!(emission_.rateOverTime >= 0))
    fail("emission", "rateOverTime", "expected 0 or more per second");
  for (size_t i = 0; i < emission_.bursts.size(); ++i) {
    const ParticleBurst& b = emission_.bursts[i];
    FieldScope e(ctx, "emission");
    FieldScope list(ctx, "bursts");
    FieldScope item(ctx, "[" + std::to_string(i) + "]");
    const auto bad = [&](const char* field, const char* why) {
      FieldScope f(ctx, field);
      ctx.Fail(why);
    };
    if (!(b.time >= 0)) bad("time", "expected seconds of 0 or more");
    if (b.count < 0 || b.count > 100000) bad("count", "expected 0 to 100000 particles");
    // Each cycle of a burst is a step of the emitter's loop.
    if (b.cycles < 1 || b.cycles > 10000) bad("cycles", "expected 1 to 10000");
    if (!(b.interval >= 0)) bad("interval", "expected seconds of 0 or more");
  }
  if (!(shape_.radius >= 0)) fail("shape", "radius", "expected 0 or more");
  if (!(shape_.angle >= 0 && shape_.angle < 90))
    fail("shape", "angle", "expected degrees from 0 to below 90");
}

void ParticleSystem::Awake() {
  // Each system takes the next seed, so two systems with equal settings do not emit identical
  // particles.
  if (Engine* e = Engine::CurrentOrNull()) random_.seed(RenderContext::Of(*e).nextParticleSeed++);
}

void ParticleSystem::OnEnable() {
  RenderContext::Of(Engine::Current()).particleSystems.Add(this);
  if (main_.playOnAwake) {
    // Play returns early for a system that is already emitting, so the flag is cleared first to
    // force a fresh cycle.
    playing_ = false;
    particles_.clear();
    Play();
  }
}

void ParticleSystem::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) {
    if (RenderContext* rc = RenderContext::Find(*e)) rc->particleSystems.Remove(this);
  }
  // A hidden system is put away, not reported: nobody saw it stop.
  playing_ = false;
  emitting_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  Simulate(main_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::ResetCycle() {
  time_ = 0;
  rateCarry_ = 0;
  burstCycles_.assign(emission_.bursts.size(), 0);
}

// On a system whose emission has ended but whose particles still live, this restarts the cycle at
// time 0 and keeps those particles.
void ParticleSystem::Play() {
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  ResetCycle();
  particles_.reserve(static_cast<size_t>(std::max(main_.maxParticles, 1)));
}

// playing_ stays set, even with `clear`: the next Simulate that finds no particles left ends the
// play and reports the stop.
void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

float ParticleSystem::Pick(const FloatRange& r) {
  if (r.max <= r.min) return r.min;
  std::uniform_real_distribution<float> d(r.min, r.max);
  return d(random_);
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= main_.maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto onSphere = [&] {
    // A uniform height with a uniform angle spreads points evenly over the sphere; picking two
    // angles would crowd the poles.
    const float z = unit(random_) * 2 - 1;
    const float a = unit(random_) * 2 * glm::pi<float>();
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
  };
  Vector3 pos(0), dir(0, 0, 1);
  switch (shape_.type) {
    case ParticleShapeType::Sphere:
    case ParticleShapeType::Hemisphere: {
      dir = onSphere();
      if (shape_.type == ParticleShapeType::Hemisphere) dir.z = std::abs(dir.z);
      // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
      // encloses one eighth of the volume.
      pos = dir * (shape_.radius * std::cbrt(unit(random_)));
      break;
    }
    case ParticleShapeType::Cone: {
      const float a = unit(random_) * 2 * glm::pi<float>();
      // The square root spreads starts evenly over the disk's area. Directions then tilt from
      // straight ahead at the centre to the full angle at the rim.
      const float r = std::sqrt(unit(random_));
      const Vector2 disk(r * std::cos(a), r * std::sin(a));
      pos = Vector3(disk * shape_.radius, 0);
      dir = glm::normalize(Vector3(disk * std::tan(glm::radians(shape_.angle)), 1));
      break;
    }
    case ParticleShapeType::Point:
      dir = onSphere();
      break;
  }
  Particle p;
  // Keeps the lifetime above zero, since ColorOf and SizeOf divide by it.
  p.lifetime = std::max(Pick(main_.startLifetime), 1e-3f);
  p.size = Pick(main_.startSize);
  p.color = main_.startColor;
  const float speed = Pick(main_.startSpeed);
  // World particles take the emitter's place and scale at birth and do not follow it afterwards.
  // Their size is scaled here because drawScale returns 1 for them.
  if (main_.simulationSpace == ParticleSimulationSpace::World) {
    const Transform& t = transform();
    const float s = t.lossyScale().x;
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed * s;
    p.size *= s;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  // No more than the system holds: a burst of millions asks for nothing past the first few.
  count = std::min(count, main_.maxParticles - static_cast<int>(particles_.size()));
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  dt = std::max(dt, 0.0f);
  // Age and move the particles already alive.
  Vector3 gravity(0, -kGravity * main_.gravityModifier, 0);
  if (main_.simulationSpace == ParticleSimulationSpace::Local) {
    const Transform& t = transform();
    const float s = std::max(std::abs(t.lossyScale().x), 1e-6f);
    // Local gravity is turned and scaled back so that it pulls straight down in the world: at
    // scale 2 it is 4.905 here and 9.81 once drawn.
    gravity = glm::inverse(t.rotation()) * gravity / s;
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so order is not kept, and i stays put because the moved
      // particle has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (playing_ && emitting_) {
    const float duration = std::max(main_.duration, kMinDuration);
    // Bursts can be edited through emission() while playing, so the counters must be matched to
    // the list before they are indexed.
    if (burstCycles_.size() != emission_.bursts.size())
      burstCycles_.resize(emission_.bursts.size(), 0);
    float remaining = dt;
    // Each pass covers the step up to the cycle's end: at 4.9 of 5 seconds, a step of 0.3 runs
    // 0.1, wraps, then runs 0.2. The guard caps the cycles in one call, and time beyond it is
    // dropped.
    for (int guard = 0; guard < 1000; ++guard) {
      const float end = std::min(time_ + remaining, duration);
      // Fractions carry over between steps: at 10 per second and steps of 0.016, each adds 0.16,
      // so the seventh emits one particle and leaves 0.12.
      rateCarry_ += emission_.rateOverTime * (end - time_);
      const int fromRate = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(fromRate);
      Emit(fromRate);
      for (size_t b = 0; b < emission_.bursts.size(); ++b) {
        const ParticleBurst& burst = emission_.bursts[b];
        // Catches up on all repeats due by `end`: time 0, interval 0.5 and 3 cycles fire at 0, 0.5
        // and 1. The cycle count ends the loop when the interval is 0.
        while (burstCycles_[b] < burst.cycles &&
               burst.time + static_cast<float>(burstCycles_[b]) * burst.interval <= end) {
          Emit(burst.count);
          ++burstCycles_[b];
        }
      }
      remaining -= end - time_;
      time_ = end;
      if (time_ < duration) break;
      if (!main_.loop) {
        emitting_ = false;
        break;
      }
      ResetCycle();
      if (remaining <= 0) break;
    }
  }

  if (playing_ && !emitting_ && particles_.empty()) {
    // Cleared before reporting, so that a listener may call Play again without having it undone.
    playing_ = false;
    ReportStop();
  }
}

void ParticleSystem::ReportStop() {
  const Ref<ParticleSystem> self(this);
  onStopped.Invoke();
  if (!self) return;  // a listener destroyed the system at once
  GameObject& owner = gameObject();
  switch (main_.stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Disable:
      owner.SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      Engine::Current().Destroy(owner);
      break;
    case ParticleStopAction::Callback: {
      // Listeners are gathered as Refs before any is called, because a callback may change the
      // component list or destroy a later listener.
      std::vector<Ref<Component>> listeners;
      for (const auto& c : owner.components()) {
        if (dynamic_cast<ParticleStopListener*>(c.get())) listeners.emplace_back(c.get());
      }
      for (auto& r : listeners) {
        if (auto* l = dynamic_cast<ParticleStopListener*>(r.Get())) l->OnParticleSystemStopped();
      }
      break;
    }
  }
}

Matrix4 ParticleSystem::simulationToWorld() const {
  return main_.simulationSpace == ParticleSimulationSpace::Local ? transform().localToWorldMatrix()
                                                                 : Matrix4(1.0f);
}

float ParticleSystem::drawScale() const {
  return main_.simulationSpace == ParticleSimulationSpace::Local
             ? std::abs(transform().lossyScale().x)
             : 1.0f;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (!colorOverLifetime_.enabled) return p.color;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // With the default fade, a particle halfway through its life keeps its colour and half its
  // alpha.
  return p.color * glm::mix(colorOverLifetime_.start, colorOverLifetime_.end, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  if (!sizeOverLifetime_.enabled) return p.size;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * glm::mix(sizeOverLifetime_.start, sizeOverLifetime_.end, t);
}

}  // namespace engine
