#pragma once
#include <functional>
#include <memory>

#include "platform/Engine.h"

namespace engine::services_detail {

// One instance of a service per engine run (or one for the process when no engine runs),
// dropped when its engine shuts down so one game's record never leaks into the next.
template <class T>
T& PerEngine(const std::function<std::unique_ptr<T>()>& make) {
  struct Slot {
    std::unique_ptr<T> service;
    const Engine* engine = nullptr;
    int generation = 0;
  };
  static Slot slot;
  Engine* running = Engine::CurrentOrNull();
  if (slot.service && slot.engine == running) return *slot.service;
  slot.service = make();
  slot.engine = running;
  if (running) {
    const int generation = ++slot.generation;
    running->AddShutdownHook([generation] {
      if (slot.generation != generation) return;
      slot.service.reset();
      slot.engine = nullptr;
    });
  }
  return *slot.service;
}

}  // namespace engine::services_detail
