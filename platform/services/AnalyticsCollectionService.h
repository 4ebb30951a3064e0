#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Fields.h"
#include "platform/Object.h"

namespace engine {

class Engine;

// The outcome of the analytics dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther
};
template <>
struct EnumNames<DependencyStatus> {
  static constexpr std::array names{
      "Available",           "UnavailableDisabled",   "UnavailableInvalid",
      "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
      "UnavailableUpdating", "UnavailableOther"};
};

// The analytics collection service: checks (and would fix) what analytics needs on this
// device, and switches collection on or off. Collection starts on. Nothing is missing on a
// desktop, so the check answers available, one frame after it was asked, on the main thread.
class AnalyticsCollectionService {
 public:
  static AnalyticsCollectionService& Of(Engine& engine);
  static AnalyticsCollectionService& Current();

  // `done` runs in a later frame unless `owner` has been destroyed by then.
  void CheckAndFixDependenciesAsync(const Object* owner,
                                    std::function<void(DependencyStatus)> done);
  void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
  bool collectionEnabled() const { return collectionEnabled_; }

  // What later checks answer (for trying the game's handling of a device without them).
  void SetDependencyAnswer(DependencyStatus status) { answer_ = status; }
  // Delivers the answers of the checks asked before this frame.
  void Tick();

 private:
  struct Check {
    std::shared_ptr<Handle> owner;
    bool bound = false;
    std::function<void(DependencyStatus)> done;
  };

  bool collectionEnabled_ = true;
  DependencyStatus answer_ = DependencyStatus::Available;
  std::vector<Check> checks_;
};

}  // namespace engine
