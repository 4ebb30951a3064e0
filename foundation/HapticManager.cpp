#include "foundation/HapticManager.h"

#include <optional>

#include "platform/services/HapticsService.h"

namespace ZintGames::Haptic {

namespace {

std::optional<engine::HapticKind> KindOf(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection:
      return engine::HapticKind::Selection;
    case HapticTypes::Success:
      return engine::HapticKind::Success;
    case HapticTypes::Warning:
      return engine::HapticKind::Warning;
    case HapticTypes::Failure:
      return engine::HapticKind::Failure;
    case HapticTypes::LightImpact:
      return engine::HapticKind::LightImpact;
    case HapticTypes::MediumImpact:
      return engine::HapticKind::MediumImpact;
    case HapticTypes::HeavyImpact:
      return engine::HapticKind::HeavyImpact;
    case HapticTypes::None:
      break;
  }
  return std::nullopt;
}

}  // namespace

void HapticManager::Haptic(HapticTypes type) {
  if (isDisabled) return;
  // The service plays the haptic itself or nothing: a phone without a haptic engine must not
  // buzz its plain vibration motor instead, and a gamepad must not rumble.
  if (const auto kind = KindOf(type)) engine::HapticsService::Current().Play(*kind);
}

}  // namespace ZintGames::Haptic
