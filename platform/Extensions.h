#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ComponentType.h"

namespace engine {

class Engine;

// State of one engine's run, a backend's or the game's (one per type): it lives as long as the
// engine and goes after the scenes and the shutdown hooks, the newest first. Found by the
// type's lookup number in one step: the UI, physics and the game's singletons ask every frame.
class Extensions {
 public:
  Extensions() = default;
  Extensions(const Extensions&) = delete;
  Extensions& operator=(const Extensions&) = delete;
  ~Extensions() { Clear(); }

  template <class T>
  T* Find() const {
    const auto id = static_cast<size_t>(TypeFacts::SlotOf<T>());
    return id < slots_.size() ? static_cast<T*>(slots_[id].get()) : nullptr;
  }
  template <class T>
  T& Set(std::unique_ptr<T> ext) {
    T& ref = *ext;
    const auto id = static_cast<size_t>(TypeFacts::SlotOf<T>());
    if (id >= slots_.size()) slots_.resize(id + 1);
    if (!slots_[id]) order_.push_back(id);
    slots_[id] = std::shared_ptr<void>(std::move(ext));
    return ref;
  }
  // Frees every slot, the newest first.
  void Clear();

 private:
  std::vector<std::shared_ptr<void>> slots_;  // indexed by the type's lookup number
  std::vector<size_t> order_;                 // the order they were filled in
};

// The slots of the running engine, and of an engine, for headers that need no more of it.
Extensions& CurrentExtensions();
Extensions& ExtensionsOf(Engine& engine);

}  // namespace engine
