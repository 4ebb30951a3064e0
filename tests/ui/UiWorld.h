#pragma once
#include <string>

#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace ui_testing {

// A running engine with the game's data (for its sprites), the UI installed and one canvas at
// the reference portrait window (540 x 960: half the 1080 x 1920 layout).
class UiWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override;
  static engine::EngineOptions Options(const std::string& dataDir = POD_TEST_DATA_DIR);

  engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
  // An element with its box: anchors, pivot, anchored position and size in canvas units.
  engine::RectTransform& MakeRect(const std::string& name, engine::Transform& parent,
                                  engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                  engine::Vector2 pivot, engine::Vector2 position,
                                  engine::Vector2 size);
  // A centred element of the given size at a position from the parent's centre.
  engine::RectTransform& MakeBox(const std::string& name, engine::Transform& parent,
                                 engine::Vector2 position, engine::Vector2 size) {
    return MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  }
  void Resize(int width, int height);

  engine::Canvas* canvas = nullptr;
};

}  // namespace ui_testing
