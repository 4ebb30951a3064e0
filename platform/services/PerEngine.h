#pragma once
#include <functional>
#include <memory>

#include "platform/Engine.h"

namespace engine::services_detail {

// One instance of a service per engine run (or one for the process when no engine runs),
// dropped when its engine shuts down so one game's record never leaks into the next.
template <class T>
T& PerEngine(const std::function<std::unique_ptr<T>()>& make) {
  if (Engine* running = Engine::CurrentOrNull()) {
    if (T* found = running->FindExtension<T>()) return *found;
    return running->SetExtension(make());
  }
  static std::unique_ptr<T> processWide;
  if (!processWide) processWide = make();
  return *processWide;
}

}  // namespace engine::services_detail
