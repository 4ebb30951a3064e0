#pragma once
#include <array>
#include <cstddef>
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

// The haptics library. Desktops have no haptic motor, so nothing is felt; a service asked to
// record remembers the latest requests (tests read them), one that is not remembers nothing. It
// deliberately never stands in with a plain vibration or a gamepad rumble, which would feel
// nothing like the tap the game asks for.
class HapticsService {
 public:
  // The service of the running engine (a fresh one for every engine), or of the process when no
  // engine runs.
  static HapticsService& Current();

  // Whether this machine has a motor that can play haptics.
  bool supported() const { return false; }
  // Plays one haptic of `kind`.
  void Play(HapticKind kind);

  // From now on remembers the last `limit` requests (0: none, and forgets the record).
  void RecordPlayed(size_t limit = 256);
  // The remembered requests, oldest first.
  const std::vector<HapticKind>& played() const { return played_; }
  int Count(HapticKind kind) const;
  void Clear() { played_.clear(); }

 private:
  std::vector<HapticKind> played_;
  size_t recordLimit_ = 0;
};

}  // namespace engine
