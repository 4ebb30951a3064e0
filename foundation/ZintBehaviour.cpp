/*
 * Finds sibling components and keeps them, scales the object in and out with named tweens, and
 * runs float tweens through a sequence. Value builds a linear tween, stores it with SetTween and
 * joins it to whatever GetSequence returns, which calls CreateSequence when no handle is held yet.
 * Those steps are virtual, so a subclass that overrides one changes what Value does.
 */
#include "foundation/ZintBehaviour.h"

#include "platform/physics/Rigidbody.h"
#include "platform/render/Animation.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

engine::Rigidbody* ZintBehaviour::physicsBody() {
  return Cached(_physicsBody);
}
engine::MeshRenderer* ZintBehaviour::meshRenderer() {
  return Cached(_meshRenderer);
}
engine::MeshFilter* ZintBehaviour::meshFilter() {
  return Cached(_meshFilter);
}
engine::ParticleSystem* ZintBehaviour::particleSystem() {
  return Cached(_particleSystem);
}
engine::Animation* ZintBehaviour::animator() {
  return Cached(_animator);
}
engine::Image* ZintBehaviour::image() {
  return Cached(_image);
}
engine::RectTransform* ZintBehaviour::rectTransform() {
  return Cached(_rectTransform);
}

void ZintBehaviour::ScaleIn(float time) {
  ScaleIn(time, engine::Vector3(1, 1, 1));
}

// The opposite tween is stopped by name first, since both drive the scale of the same object and
// would pull against each other.
void ZintBehaviour::ScaleIn(float time, engine::Vector3 scale) {
  engine::NamedTween::Stop(gameObject(), "ScaleOut");
  engine::NamedTweenArgs args;
  args.name = "ScaleIn";
  args.scale = scale;
  args.time = time;
  args.easetype = scaleInEase;
  engine::NamedTween::ScaleTo(gameObject(), args);
}

void ZintBehaviour::ScaleOut(float time) {
  engine::NamedTween::Stop(gameObject(), "ScaleIn");
  engine::NamedTweenArgs args;
  args.name = "ScaleOut";
  args.scale = engine::Vector3(0, 0, 0);
  args.time = time;
  args.easetype = scaleOutEase;
  engine::NamedTween::ScaleTo(gameObject(), args);
}

// Replaces the held handle without killing the sequence before it; that one stays in `sequences`
// until it is passed to DestroySequence.
void ZintBehaviour::CreateSequence() {
  sequence = engine::Sequence::Create();
  sequence->SetTarget(*this);
  sequences.push_back(sequence);
}

void ZintBehaviour::DestroySequence(const engine::SequenceHandle& s, bool complete) {
  if (!s) return;
  const engine::SequenceHandle keep = s;  // `s` may be our own `sequence` member
  keep->Kill(complete);
  std::erase(sequences, keep);
}

void ZintBehaviour::PauseSequence(const engine::SequenceHandle& s) {
  if (s) s->Pause();
}

void ZintBehaviour::ResumeSequence(const engine::SequenceHandle& s) {
  if (s) s->Play();
}

engine::SequenceHandle ZintBehaviour::GetSequence() {
  if (!sequence) CreateSequence();
  return sequence;
}

// Only the handle is replaced: a tween set earlier is not killed here.
engine::TweenHandle ZintBehaviour::SetTween(engine::TweenHandle t) {
  tween = std::move(t);
  return tween;
}

engine::TweenHandle ZintBehaviour::GetTween() {
  return tween;
}

// The ease is linear, so a call with time 2, start 0 and finish 10 hands `action` about 5 at time
// 1. The doubles are narrowed to float before the tween sees them.
engine::TweenHandle ZintBehaviour::Value(double time, double start, double finish,
                                         std::function<void(float)> action) {
  auto t = engine::Tween::Value(static_cast<float>(start), static_cast<float>(finish),
                                static_cast<float>(time), std::move(action));
  t->SetEase(engine::EaseType::Linear);
  t->SetTarget(*this);
  SetTween(t);
  // Joined, not appended: before the sequence's first step an appended tween would wait for the
  // one made just before it, and every caller expects its tween to run at once on its own.
  GetSequence()->Join(t);
  return GetTween();
}
