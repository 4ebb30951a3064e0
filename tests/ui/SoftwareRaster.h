#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawList2D.h"
#include "platform/GameObject.h"

namespace ui_testing {

// Draws a draw list's textured triangles on the CPU, so tests can look at what the canvas
// produces without a GL context. Rows run bottom up, like screen pixels.
class SoftwareRaster {
 public:
  SoftwareRaster(int width, int height, engine::Color clear);
  void Draw(const engine::DrawList2D& list);
  // Straight RGBA at a screen pixel (origin bottom-left).
  std::array<float, 4> At(int x, int y) const;
  // Writes a PNG (top row first); false when it cannot.
  bool SavePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Triangle(const engine::Vertex2D& a, const engine::Vertex2D& b, const engine::Vertex2D& c,
                const engine::Texture* texture);
  int width_;
  int height_;
  std::vector<float> rgba_;
};

}  // namespace ui_testing
