#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace ZintGames {

// Two colour utilities the framework offers its users.
class ZintExtensionMethods {
 public:
  // Paints every vertex of the component's own mesh in one colour.
  static void ChangeMeshColor(engine::Component& comp, const engine::Color& color);
  static engine::Color ChangeAlpha(const engine::Color& color, float alpha) {
    return {color.x, color.y, color.z, alpha};
  }
};

}  // namespace ZintGames
