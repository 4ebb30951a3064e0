// The browser build's pictures: librsvg does not run there, so tools/spritebake draws every SVG
// on the build machine into NAME.png (at kBakeScale times its natural size) with NAME.json (the
// natural size and the nine-slice border, as the SVG gives them), and this resamples the
// drawing to the pixel sizes the screen asks for.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/ui/SvgDocument.h"

namespace engine {

namespace {

// Gives the common stem of the baked files: "sprites/coin.svg" becomes "sprites/coin". A path with
// another ending, or one that is only ".svg", comes back unchanged.
std::string WithoutSvgSuffix(const std::string& path) {
  const std::string suffix = ".svg";
  if (path.size() > suffix.size() &&
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
    return path.substr(0, path.size() - suffix.size());
  return path;
}

// Premultiplied, so that transparent pixels lend no colour to their neighbours.
struct Premultiplied {
  int width = 0;
  int height = 0;
  // Four floats per pixel in the range 0 to 1, row after row without padding.
  std::vector<float> rgba;
};

// Expects four bytes per pixel in the order R, G, B, A, so Load converts the surface before
// calling this. The pixels are copied, and the caller still owns the surface.
Premultiplied FromSurface(SDL_Surface* s) {
  Premultiplied p{s->w, s->h, std::vector<float>(static_cast<size_t>(s->w) * s->h * 4)};
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const float a = row[x * 4 + 3] / 255.0f;
      float* out = &p.rgba[(static_cast<size_t>(y) * s->w + x) * 4];
      // White at alpha 128 becomes about 0.5 in all four channels.
      for (int c = 0; c < 3; ++c) out[c] = row[x * 4 + c] / 255.0f * a;
      out[3] = a;
    }
  }
  SDL_UnlockSurface(s);
  return p;
}

// Each target pixel averages the source pixels its footprint covers (a box filter, sampled
// bilinearly on a grid of up to 4 x 4 points), which keeps thin lines when shrinking.
std::shared_ptr<Texture> Resample(const Premultiplied& src, int width, int height) {
  auto tex = std::make_shared<Texture>();
  tex->width = width;
  tex->height = height;
  tex->rgba.resize(static_cast<size_t>(width) * height * 4);
  // Source pixels per target pixel: shrinking 200 pixels to 50 gives 4, and so four sample points
  // along that axis. Enlarging gives less than 1 and a single point.
  const float sx = static_cast<float>(src.width) / width;
  const float sy = static_cast<float>(src.height) / height;
  const int nx = std::clamp(static_cast<int>(std::ceil(sx)), 1, 4);
  const int ny = std::clamp(static_cast<int>(std::ceil(sy)), 1, 4);
  // Samples near the border reach past the picture, so coordinates are clamped, which repeats the
  // edge pixels.
  const auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, src.width - 1);
    y = std::clamp(y, 0, src.height - 1);
    return src.rgba[(static_cast<size_t>(y) * src.width + x) * 4 + c];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
          // Pixel centres lie at half coordinates, hence the two shifts by 0.5. At a ratio of 4,
          // target pixel 0 samples source positions 0, 1, 2 and 3, exactly the pixels it covers.
          const float fx = (x + (i + 0.5f) / nx) * sx - 0.5f;
          const float fy = (y + (j + 0.5f) / ny) * sy - 0.5f;
          // A plain cast would round towards zero. When doubling a picture the first fx is -0.25,
          // which needs x0 = -1 and tx = 0.75.
          const int x0 = static_cast<int>(std::floor(fx));
          const int y0 = static_cast<int>(std::floor(fy));
          const float tx = fx - x0;
          const float ty = fy - y0;
          for (int c = 0; c < 4; ++c) {
            const float top = at(x0, y0, c) * (1 - tx) + at(x0 + 1, y0, c) * tx;
            const float bottom = at(x0, y0 + 1, c) * (1 - tx) + at(x0 + 1, y0 + 1, c) * tx;
            sum[c] += top * (1 - ty) + bottom * ty;
          }
        }
      }
      uint8_t* out = &tex->rgba[(static_cast<size_t>(y) * width + x) * 4];
      const float a = sum[3] / (nx * ny);
      for (int c = 0; c < 3; ++c) {
        // Dividing the mean colour by the mean alpha undoes the premultiplication. One opaque red
        // and one transparent sample average to red 0.5 and alpha 0.5, which gives full red at
        // half alpha.
        const float v = a > 0 ? sum[c] / (nx * ny) / a : 0.0f;
        out[c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      out[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return tex;
}

}  // namespace

// Load does not come through here; it reads the baked files directly.
std::shared_ptr<SvgDocument> SvgDocument::Parse(std::string_view, const std::string& where,
                                                std::string& error) {
  error = where + ": this build draws only the pictures baked when it was built";
  return nullptr;
}

std::shared_ptr<SvgDocument> SvgDocument::Load(const std::string& path, std::string& error) {
  const std::string base = WithoutSvgSuffix(path);
  std::ifstream in(base + ".json");
  if (!in) {
    error = "no baked picture " + base + ".json for '" + path + "'";
    return nullptr;
  }
  nlohmann::json j;
  // Malformed JSON, a missing key and a value of the wrong type all throw a json exception, so one
  // handler turns each of them into a reason and a null result.
  try {
    in >> j;
    auto doc = std::make_shared<SvgDocument>();
    doc->size_ = Vector2(j.at("width").get<float>(), j.at("height").get<float>());
    const auto& b = j.at("border");
    // The array is copied in order, so it must already be left, bottom, right, top.
    doc->border_ = Vector4(b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                           b.at(3).get<float>());
    SDL_Surface* loaded = IMG_Load((base + ".png").c_str());
    if (!loaded) {
      error = "cannot read " + base + ".png: " + IMG_GetError();
      return nullptr;
    }
    // Whatever format the PNG decoded to, this fixes the byte order FromSurface reads. It makes a
    // new surface, so the loaded one can be freed before the result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
      error = "cannot convert " + base + ".png: " + SDL_GetError();
      return nullptr;
    }
    // The shared_ptr<void> remembers how to delete a Premultiplied, and Render must cast back to
    // that same type.
    doc->handle_ = std::make_shared<Premultiplied>(FromSurface(rgba));
    SDL_FreeSurface(rgba);
    return doc;
  } catch (const nlohmann::json::exception& e) {
    error = base + ".json: " + e.what();
    return nullptr;
  }
}

std::shared_ptr<Texture> SvgDocument::Render(int width, int height) const {
  if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) return nullptr;
  const auto* src = static_cast<const Premultiplied*>(handle_.get());
  // Resample clamps coordinates to width - 1 and height - 1, which needs at least one source
  // pixel.
  if (!src || src->width <= 0 || src->height <= 0) return nullptr;
  return Resample(*src, width, height);
}

}  // namespace engine
