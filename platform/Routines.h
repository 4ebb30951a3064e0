#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Routine.h"

namespace engine {

class Component;
struct Handle;

// The running routines, the engine's side of a component's StartCoroutine and StopCoroutine:
// each is resumed once its wait on the engine's clock is over, and ends with its owner's
// activity.
class Routines {
 public:
  explicit Routines(const Clock& clock) : clock_(clock) {}
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  // Runs the routine at once up to its first wait; 0 when it could not start.
  RoutineId Start(Component& owner, Routine routine);
  void Stop(const Component& owner, RoutineId id);
  void StopAll(Component& owner);

  // Resumes the routines whose wait is over: with `endOfFrame`, those waiting for the end of
  // the frame, otherwise all the others.
  void RunReady(bool endOfFrame);
  size_t count() const { return routines_.size(); }
  void Clear() { routines_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<Handle> owner;
    Component* component;
    RoutineId id;
    Routine routine;
    bool stopped = false;
  };

  // Resumes one routine; false when it has finished.
  bool Step(Entry& e);
  bool Ready(const Entry& e, bool endOfFrame) const;

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> routines_;
  RoutineId nextId_ = 1;
};

}  // namespace engine
