#pragma once
#include <string>

namespace engine {

// The project's layers. "UI" draws 3D objects inside the canvas.
class LayerMask {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static constexpr int Default = 0;
  static constexpr int UI = 5;
};

}  // namespace engine
