#include "platform/Extensions.h"

#include "platform/Engine.h"

namespace engine {

void Extensions::Clear() {
  // One at a time, so a slot going away can still ask for the ones made before it.
  while (!order_.empty()) {
    const size_t id = order_.back();
    order_.pop_back();
    slots_[id].reset();
  }
  slots_.clear();
}

Extensions& CurrentExtensions() {
  return ExtensionsOf(Engine::Current());
}

}  // namespace engine
