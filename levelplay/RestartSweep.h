#pragma once
#include <array>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"

class Ball;

// The look of a restart: the balls leave play at once, as they always did, and stand-ins
// wearing their looks pop and shrink away from the top of the pile down, so the pod empties in
// a quick sweep instead of in one frame. The stand-ins have no body or collider and are made
// once, when the game starts; play never sees them.
class RestartSweep : public ZintGames::MonoSingleton<RestartSweep> {
 public:
  // A stand-in: a mesh and a renderer, nothing else.
  engine::TemplateRef ghost;

  static constexpr int kGhosts = 40;
  // One stand-in's pop and shrink, and the most the sweep waits between two of them.
  static constexpr float kShrinkSeconds = 0.16f;
  static constexpr float kMaxStagger = 0.02f;
  // The whole sweep is over within this, however full the pod was.
  static constexpr float kMaxSeconds = 0.42f;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<RestartSweep>::Fields(f);
    f.Field("ghost", &RestartSweep::ghost);
  }

  // Puts a stand-in in place of every active ball of `balls`, about to leave play, and starts
  // the sweep. Balls beyond the stand-ins at hand simply vanish.
  void Capture(const std::vector<engine::Ref<Ball>>& balls);
  // Stand-ins still showing.
  int Showing() const;
  bool isSweeping() const { return Showing() > 0; }
  // A stand-in's scale, as a share of its ball's, `t` seconds into its own pop.
  static float ScaleAt(float t);

  void Update() override;

 protected:
  void Start() override;

 private:
  struct Slot {
    engine::Ref<engine::GameObject> object;
    engine::Vector3 scale{1};
    float delay = 0;
    float age = 0;
    float height = 0;
  };
  void MakeGhosts();

  std::array<Slot, kGhosts> slots_{};
  bool made_ = false;
};
