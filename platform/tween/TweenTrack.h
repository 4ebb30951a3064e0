#pragma once

namespace engine {

// What a tween drives. The tween owns the clock, the ease and the loops; the track turns a
// progress into a change of the world.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  // Runs once, when the tween's delay is over, before the first Apply: read start values here.
  virtual void Begin() {}
  // `t` is the raw progress of the current leg (0..1, already mirrored on a ping-pong leg back);
  // `eased` is the ease applied to it.
  virtual void Apply(float t, float eased) = 0;
  // The tween reached its natural end; `t`/`eased` are those of its final state.
  virtual void Finish(float t, float eased) { Apply(t, eased); }
  // After Finish, while the target lives, just before the tween's completion callback.
  virtual void Completed() {}
};

}  // namespace engine
