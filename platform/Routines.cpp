/*
 * Runs coroutines for components: Start steps a routine to its first wait, and RunReady steps it
 * again whenever that wait is over. Finished and stopped routines are flagged first and erased at
 * the end of RunReady, because a routine may stop itself while its own frame is executing.
 */
#include "platform/Routines.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

RoutineId Routines::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.isActiveAndEnabled()) {
    Log::Error("Coroutine couldn't be started because the the game object '" +
               owner.gameObject().name + "' is inactive!");
    return 0;
  }
  auto entry = std::make_unique<Entry>();
  entry->owner = owner.handle();
  entry->component = &owner;
  entry->id = nextId_++;
  entry->routine = std::move(routine);
  Entry& e = *entry;
  routines_.push_back(std::move(entry));
  ++owner.routineCount_;
  const RoutineId id = e.id;
  // The routine may start others and make routines_ grow; e stays valid because entries live on
  // the heap.
  Step(e);
  return id;
}

void Routines::Stop(const Component& owner, RoutineId id) {
  for (auto& e : routines_) {
    // Skipping stopped entries keeps the owner's count from dropping twice.
    if (e->id == id && e->component == &owner && !e->stopped) {
      e->stopped = true;
      --e->component->routineCount_;
    }
  }
}

void Routines::StopAll(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : routines_) {
    if (e->component == &owner && !e->stopped) e->stopped = true;
  }
  owner.routineCount_ = 0;
}

bool Routines::Step(Entry& e) {
  e.routine.Resume();  // runs to the next wait; what the routine throws propagates
  if (e.routine.done() && !e.stopped) {
    e.stopped = true;
    // The routine may have destroyed its owner, so the handle is checked before the raw component
    // pointer is used.
    if (e.owner->object) --e.component->routineCount_;
  }
  return !e.stopped;
}

bool Routines::Ready(const Entry& e, bool endOfFrame) const {
  const auto& p = e.routine.promise();
  if ((p.wait == WaitKind::EndOfFrame) != endOfFrame) return false;
  switch (p.wait) {
    case WaitKind::GameSeconds:
      // The small slack lets a clock that rounding left just short of the deadline count as there.
      return clock_.time + 1e-9 >= p.until;
    case WaitKind::RealSeconds:
      return clock_.unscaledTime + 1e-9 >= p.until;
    case WaitKind::NextFrame:
      return static_cast<double>(clock_.frameCount) > p.until;
    case WaitKind::Until:
      return p.condition && p.condition();
    case WaitKind::EndOfFrame:
    // A routine that threw is left with this wait, so the next ordinary pass steps it, finds it
    // done and retires it.
    case WaitKind::None:
      return true;
  }
  return true;
}

void Routines::RunReady(bool endOfFrame) {
  // Routines started during the loop have already run to their first wait and are not looked at
  // until the next pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *routines_[i];
    if (e.stopped || !e.owner->object) continue;
    if (Ready(e, endOfFrame)) Step(e);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const auto& e) { return e->stopped || !e->owner->object; }),
                  routines_.end());
}

}  // namespace engine
