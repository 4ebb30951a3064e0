/*
 * Keeps pending calls in one vector: Invoke appends, CancelInvoke only marks, and RunDue calls
 * what is due and then sweeps out the marked ones. Marking keeps indexes steady when a called
 * method cancels timers during the run.
 */
#include "platform/Timers.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace engine {

void Timers::Invoke(Component& owner, const std::string& method, float delay, float interval,
                    bool repeat) {
  if (!TypeRegistry::Global().FindMethod(owner, method)) {
    Log::Error("Trying to Invoke method: " + owner.TypeName() + "." + method +
               " couldn't be called.");
    return;
  }
  timers_.push_back(
      {owner.handle(), &owner, method, clock_.time + std::max(0.0f, delay), interval, repeat});
}

void Timers::CancelInvoke(const Component& owner, const std::string* method) {
  for (Timer& t : timers_) {
    if (t.component == &owner && (!method || t.method == *method)) t.cancelled = true;
  }
}

bool Timers::IsInvoking(const Component& owner, const std::string* method) const {
  for (const Timer& t : timers_) {
    // The handle is tested as well as the address, so a timer whose owner is gone does not count.
    if (!t.cancelled && t.owner->object && t.component == &owner &&
        (!method || t.method == *method))
      return true;
  }
  return false;
}

void Timers::RunDue() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].owner->object) {
      timers_[i].cancelled = true;
      continue;
    }
    if (clock_.time + 1e-9 < timers_[i].due) continue;
    // Copied out because the called method may start timers, and a growing vector would move this
    // entry.
    Component* owner = timers_[i].component;
    const std::string method = timers_[i].method;
    if (timers_[i].repeat) {
      // Counts from the old due time, so late frames cause no drift: due 1.0 with interval 0.5
      // becomes 1.5 even if the clock reads 1.2.
      timers_[i].due += std::max(timers_[i].interval, 1e-6f);
    } else {
      timers_[i].cancelled = true;
    }
    if (auto fn = TypeRegistry::Global().FindMethod(*owner, method)) fn(*owner);
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
      timers_.end());
}

}  // namespace engine
