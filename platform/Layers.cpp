/*
 * Maps layer names to indices and back through one fixed table of 32 slots.
 */
#include "platform/Layers.h"

#include <array>

namespace engine {

namespace {
// Slots after the twelve listed ones are null pointers, so both lookups test for null.
constexpr std::array<const char*, 32> kLayers = {
    "Default", "TransparentFX", "Ignore Raycast", "",      "Water", "UI", "", "",
    "Ball",    "Pod",           "Boom",           "Effect"};
}

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed slots hold "", which an empty name would match.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kLayers.size(); ++i) {
    if (kLayers[i] && name == kLayers[i]) return static_cast<int>(i);
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= static_cast<int>(kLayers.size()) || !kLayers[layer]) return "";
  return kLayers[static_cast<size_t>(layer)];
}

}  // namespace engine
