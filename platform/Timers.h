#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace engine {

class Component;
struct Handle;

// Named timers, the engine's side of a component's Invoke, InvokeRepeating and CancelInvoke:
// each calls, by name, a method its owner's type declares, once it is due on the game clock.
// A timer ends with its owner.
class Timers {
 public:
  explicit Timers(const Clock& clock) : clock_(clock) {}
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // Calls `method` after `delay` seconds of game time; with `repeat`, again every `interval`.
  void Invoke(Component& owner, const std::string& method, float delay, float interval,
              bool repeat);
  // The owner's timers of `method`, or all of its timers when `method` is null.
  void CancelInvoke(const Component& owner, const std::string* method);
  bool IsInvoking(const Component& owner, const std::string* method) const;

  // Calls the timers that are due. A timer started by one of them waits for the next frame.
  void RunDue();
  void Clear() { timers_.clear(); }

 private:
  struct Timer {
    std::shared_ptr<Handle> owner;
    Component* component;
    std::string method;
    double due;
    float interval;
    bool repeat;
    bool cancelled = false;
  };

  const Clock& clock_;
  std::vector<Timer> timers_;
};

}  // namespace engine
