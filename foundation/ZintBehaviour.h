/*
 * Declares the helpers and the state they share. The lookups go through one private template that
 * fills a reference on first use, and the scale methods take their easing from two data fields.
 * The sequence methods work on `sequence`, `sequences` and `tween`, which subclasses can reach and
 * whose handling they can override.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/tween/EaseType.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace engine {
// Names are enough here, for pointers and references; the source file includes the full types,
// which the lookups need.
class Rigidbody;
class MeshRenderer;
class MeshFilter;
class ParticleSystem;
class Animation;
class Image;
class RectTransform;
}  // namespace engine

// The base of the game's components: cached lookups of sibling engine components, scale-in and
// scale-out on the named tweens, and a per-component sequence with a one-call float tween.
class ZintBehaviour : public engine::Component {
 public:
  engine::Rigidbody* physicsBody();
  engine::MeshRenderer* meshRenderer();
  engine::MeshFilter* meshFilter();
  engine::ParticleSystem* particleSystem();
  engine::Animation* animator();
  engine::Image* image();
  engine::RectTransform* rectTransform();

  void ScaleIn(float time);
  void ScaleIn(float time, engine::Vector3 scale);
  void ScaleOut(float time);

  virtual void CreateSequence();
  virtual void DestroySequence(const engine::SequenceHandle& sequence, bool complete);
  virtual void PauseSequence(const engine::SequenceHandle& sequence);
  virtual void ResumeSequence(const engine::SequenceHandle& sequence);
  virtual engine::SequenceHandle GetSequence();
  virtual engine::TweenHandle SetTween(engine::TweenHandle tween);
  virtual engine::TweenHandle GetTween();
  virtual engine::TweenHandle Value(double time, double start, double finish,
                                    std::function<void(float)> action);

  template <class F>
  static void Fields(F& f) {
    // A subclass with its own Fields has to call this one too, or its two eases keep their
    // defaults.
    f.Field("scaleInEase", &ZintBehaviour::scaleInEase);
    f.Field("scaleOutEase", &ZintBehaviour::scaleOutEase);
  }

 protected:
  engine::EaseType scaleInEase{};
  engine::EaseType scaleOutEase{};
  // What CreateSequence has made and DestroySequence has not yet removed; `sequence` is the newest
  // of them.
  std::vector<engine::SequenceHandle> sequences;
  engine::SequenceHandle sequence;
  engine::TweenHandle tween;

 private:
  template <class T>
  T* Cached(engine::Ref<T>& cache) {
    // An empty reference is looked up again on each call, so a sibling added later is still found,
    // and null comes back until then.
    if (!cache) cache = GetComponent<T>();
    return cache.Get();
  }

  engine::Ref<engine::Rigidbody> _physicsBody;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::ParticleSystem> _particleSystem;
  engine::Ref<engine::Animation> _animator;
  engine::Ref<engine::Image> _image;
  engine::Ref<engine::RectTransform> _rectTransform;
};
