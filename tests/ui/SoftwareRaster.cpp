/*
 * Paints a DrawList2D into a float RGBA buffer on the CPU, so that tests can read pixels back or
 * save them as a PNG. The constructor fills the buffer with the clear colour, and each Draw blends
 * over what is already there, in command order. Draw passes vertices in threes to Triangle, which
 * finds the covered pixels, mixes the corner values and calls Sample where there is a texture. Row
 * 0 of the buffer is the bottom of the picture.
 */
#include "tests/ui/SoftwareRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace ui_testing {

using namespace engine;

SoftwareRaster::SoftwareRaster(int width, int height, Color clear)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width * height) * 4) {
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = clear.x;
    rgba_[i + 1] = clear.y;
    rgba_[i + 2] = clear.z;
    rgba_[i + 3] = clear.w;
  }
}

void SoftwareRaster::Draw(const DrawList2D& list) {
  const auto& v = list.vertices();
  for (const auto& cmd : list.commands()) {
    // Commands that carry an object are not painted here.
    if (cmd.object) continue;
    // One or two vertices left over at the end are ignored: a count of 7 gives two triangles.
    for (uint32_t i = cmd.firstVertex; i + 2 < cmd.firstVertex + cmd.vertexCount; i += 3)
      Triangle(v[i], v[i + 1], v[i + 2], cmd.texture.get());
  }
}

namespace {
// Texel centres lie at half positions, hence the 0.5 taken off: in a 4 wide texture u = 0.5 gives
// x = 1.5, an even mix of texels 1 and 2. Both sides of the texture must be at least 1, or the
// clamp limits cross.
std::array<float, 4> Sample(const Texture& t, Vector2 uv) {
  // Bilinear, clamped at the edges, like the renderer's linear filtering.
  const float x =
      std::clamp(uv.x * static_cast<float>(t.width) - 0.5f, 0.0f, static_cast<float>(t.width - 1));
  const float y = std::clamp(uv.y * static_cast<float>(t.height) - 0.5f, 0.0f,
                             static_cast<float>(t.height - 1));
  const int x0 = static_cast<int>(x);
  const int y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, t.width - 1);
  const int y1 = std::min(y0 + 1, t.height - 1);
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  std::array<float, 4> out{};
  const auto px = [&](int xx, int yy, int k) {
    return static_cast<float>(
               t.rgba[(static_cast<size_t>(yy * t.width + xx)) * 4 + static_cast<size_t>(k)]) /
           255.0f;
  };
  // Premultiplied while filtering so transparent texels do not bleed their colour.
  float a = 0;
  for (int k = 0; k < 4; ++k) out[static_cast<size_t>(k)] = 0;
  const int xs[2] = {x0, x1};
  const int ys[2] = {y0, y1};
  const float wx[2] = {1 - fx, fx};
  const float wy[2] = {1 - fy, fy};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const float w = wx[i] * wy[j];
      const float pa = px(xs[i], ys[j], 3);
      a += w * pa;
      for (int k = 0; k < 3; ++k) out[static_cast<size_t>(k)] += w * pa * px(xs[i], ys[j], k);
    }
  }
  // Divides the alpha weighting out again. Opaque red beside a clear texel, mixed evenly, sums to
  // red 0.5 and alpha 0.5, which gives full red at half alpha. Zero alpha yields black and avoids
  // a division by zero.
  for (int k = 0; k < 3; ++k)
    out[static_cast<size_t>(k)] = a > 0 ? out[static_cast<size_t>(k)] / a : 0;
  out[3] = a;
  return out;
}
}  // namespace

void SoftwareRaster::Triangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                              const Texture* texture) {
  // Twice the signed area. Dividing the weights by it cancels the sign, so both winding orders are
  // painted; near-zero areas are dropped first because they would blow up the division.
  const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y);
  if (std::abs(area) < 1e-9f) return;
  // The bounding box is cut to the buffer, which keeps the writes below in range. A triangle
  // wholly outside leaves an empty loop.
  const int x0 = std::max(
      0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
  const int x1 =
      std::min(width_ - 1,
               static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
  const int y0 = std::max(
      0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
  const int y1 =
      std::min(height_ - 1,
               static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Coverage is tested at the pixel's centre.
      const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float w0 = ((b.position.x - p.x) * (c.position.y - p.y) -
                        (c.position.x - p.x) * (b.position.y - p.y)) /
                       area;
      const float w1 = ((c.position.x - p.x) * (a.position.y - p.y) -
                        (a.position.x - p.x) * (c.position.y - p.y)) /
                       area;
      const float w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const Vector2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
      const Color col = a.color * w0 + b.color * w1 + c.color * w2;
      // White, so an untextured triangle shows its vertex colours unchanged.
      std::array<float, 4> s{1, 1, 1, 1};
      if (texture && texture->width > 0) s = Sample(*texture, uv);
      const float sa = s[3] * col.w;
      float* d = &rgba_[static_cast<size_t>(y * width_ + x) * 4];
      const float src[3] = {s[0] * col.x, s[1] * col.y, s[2] * col.z};
      // Source-over blending with straight alpha: white at 0.5 over opaque black gives 0.5 per
      // channel, and alpha stays 0.5 + 1 * 0.5 = 1.
      for (int k = 0; k < 3; ++k) d[k] = src[k] * sa + d[k] * (1 - sa);
      d[3] = sa + d[3] * (1 - sa);
    }
  }
}

// Counts y from the bottom row and does no range check.
std::array<float, 4> SoftwareRaster::At(int x, int y) const {
  const float* d = &rgba_[static_cast<size_t>(y * width_ + x) * 4];
  return {d[0], d[1], d[2], d[3]};
}

bool SoftwareRaster::SavePng(const std::string& path) const {
  std::vector<uint8_t> bytes(static_cast<size_t>(width_ * height_) * 4);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // A PNG starts with its top row, so rows are read in reverse: with a height of 100, output
      // row 0 comes from row 99.
      const float* s = &rgba_[static_cast<size_t>((height_ - 1 - y) * width_ + x) * 4];
      uint8_t* d = &bytes[static_cast<size_t>(y * width_ + x) * 4];
      for (int k = 0; k < 4; ++k)
        d[k] = static_cast<uint8_t>(std::lround(std::clamp(s[k], 0.0f, 1.0f) * 255));
    }
  }
  // The surface borrows the byte vector instead of copying it, so bytes must outlive it, and
  // freeing the surface leaves the pixels alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), width_, height_, 32,
                                                            width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  // IMG_SavePNG returns 0 on success. The result is kept so that the surface is freed either way.
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace ui_testing
