#pragma once
#include <optional>

#include "foundation/ZintBehaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Label;
}

// The challenge countdown's last seconds: from 5 down to 1 the panel pulses at every second, its
// number turns red and a tick sounds; it stays red at 0, and a fresh countdown shows white again.
// The pulse runs on game time, so it stands still with the countdown.
class CountdownWarning : public ZintBehaviour {
 public:
  static constexpr int kWarnSeconds = 5;
  static constexpr float kPulseSeconds = 0.35f;
  static constexpr float kPulseScale = 0.18f;

  engine::Ref<engine::Label> label;
  engine::Color normalColor{1, 1, 1, 1};
  engine::Color warnColor{1, 0.30f, 0.30f, 1};

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("label", &CountdownWarning::label);
    f.Field("normalColor", &CountdownWarning::normalColor);
    f.Field("warnColor", &CountdownWarning::warnColor);
  }

  bool Warning() const { return warning_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnSecond(int seconds);
  void Rest();

  std::optional<engine::Vector3> scale_;
  float pulseAge_ = -1;  // seconds into the pulse; below 0 when none runs
  bool warning_ = false;
  bool subscribed_ = false;
};
