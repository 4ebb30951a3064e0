#pragma once
#include <array>
#include <vector>

#include "platform/Fields.h"

namespace engine {

// The kinds of haptic the haptics library can play.
enum class HapticKind {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact
};

template <>
struct EnumNames<HapticKind> {
  static constexpr std::array names{"Selection",   "Success",      "Warning",    "Failure",
                                    "LightImpact", "MediumImpact", "HeavyImpact"};
};

// The haptics library. Desktops have no haptic motor, so each requested haptic is recorded and
// nothing is felt; it deliberately never stands in with a plain vibration or a gamepad rumble,
// which would feel nothing like the tap the game asks for.
class HapticsService {
 public:
  // The service of the running engine (a fresh one for every engine), or of the process when no
  // engine runs.
  static HapticsService& Current();

  // Whether this machine has a motor that can play haptics.
  bool supported() const { return false; }
  // Plays one haptic of `kind`.
  void Play(HapticKind kind);

  // Every haptic requested so far, in order.
  const std::vector<HapticKind>& played() const { return played_; }
  int Count(HapticKind kind) const;
  void Clear() { played_.clear(); }

 private:
  std::vector<HapticKind> played_;
};

}  // namespace engine
