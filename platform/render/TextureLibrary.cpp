/*
 * Turns a material's texture path into RGBA pixels, either drawn in code for the "builtin:" prefix
 * or read through SDL_image. Get is the way in for drawing: it looks in the engine's render
 * context first, then makes or loads the texture and stores the result there under the same path.
 * The other functions touch no cache, so each call to them does its work afresh.
 */
#include "platform/render/TextureLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {

constexpr const char* kPrefix = "builtin:";
constexpr std::array<const char*, 3> kBuiltins = {"white", "dashes", "dots"};

// Opaque white everywhere. The patterns below change just the alpha bytes, so their clear parts
// stay white too.
std::shared_ptr<Texture> Solid(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba.assign(static_cast<size_t>(w * h * 4), 255);
  return t;
}

}  // namespace

bool TextureLibrary::IsBuiltin(const std::string& path) {
  // Searching backwards from position 0 can match nowhere but at the start, so a prefix further
  // inside the path does not count.
  return path.rfind(kPrefix, 0) == 0;
}

bool TextureLibrary::BuiltinExists(const std::string& path) {
  if (!IsBuiltin(path)) return false;
  const std::string name = path.substr(std::strlen(kPrefix));
  for (const char* b : kBuiltins) {
    if (name == b) return true;
  }
  return false;
}

std::string TextureLibrary::BuiltinNames() {
  std::string out;
  for (const char* b : kBuiltins) out += std::string(out.empty() ? "" : ", ") + kPrefix + b;
  return out;
}

// Takes the name with or without its prefix; an unknown name gives null.
std::shared_ptr<const Texture> TextureLibrary::MakeBuiltin(const std::string& path) {
  const std::string name = IsBuiltin(path) ? path.substr(std::strlen(kPrefix)) : path;
  if (name == "white") return Solid(4, 4);
  if (name == "dashes") {
    // One dash per repeat along v: opaque for the first 60 % of the rows, clear after.
    auto t = Solid(4, 32);
    for (int y = 0; y < t->height; ++y) {
      const uint8_t a = y < 19 ? 255 : 0;
      for (int x = 0; x < t->width; ++x)
        t->rgba[static_cast<size_t>((y * t->width + x) * 4 + 3)] = a;
    }
    return t;
  }
  if (name == "dots") {
    // A soft round dot per repeat.
    auto t = Solid(32, 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - 16) / 12,
                    dy = (static_cast<float>(y) + 0.5f - 16) / 12;
        // Distance from the tile's centre, where 1 means 12 pixels. The alpha is full up to 5/6
        // (10 pixels) and falls to zero at 12, so the dot has a two-pixel soft rim and clear
        // corners.
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f);
        t->rgba[static_cast<size_t>((y * 32 + x) * 4 + 3)] = static_cast<uint8_t>(a * 255);
      }
    }
    return t;
  }
  return nullptr;
}

std::shared_ptr<Texture> TextureLibrary::LoadImageFile(const std::string& file,
                                                       std::string* error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    if (error) *error = file + ": cannot read the image: " + IMG_GetError();
    return nullptr;
  }
  // RGBA32 means the bytes lie as R, G, B, A in memory on any machine. The loaded surface is freed
  // before the result is checked, so a failed conversion leaks nothing.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = file + ": cannot convert the image: " + SDL_GetError();
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->width = rgba->w;
  t->height = rgba->h;
  t->rgba.resize(static_cast<size_t>(rgba->w * rgba->h * 4));
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4, while the texture's
  // rows are packed tight.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(t->rgba.data() + static_cast<size_t>(y * rgba->w * 4),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y * rgba->pitch),
                static_cast<size_t>(rgba->w * 4));
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

std::shared_ptr<const Texture> TextureLibrary::Get(const std::string& path) {
  if (path.empty()) return nullptr;
  Engine* engine = Engine::CurrentOrNull();
  // Without an engine there is no cache and no data folder: built-in patterns are made anew on
  // each call, and a file path gives null without a log line.
  RenderContext* rc = engine ? &RenderContext::Of(*engine) : nullptr;
  if (rc) {
    if (auto it = rc->textures.find(path); it != rc->textures.end()) return it->second;
  }
  std::shared_ptr<const Texture> texture;
  if (IsBuiltin(path)) {
    texture = MakeBuiltin(path);
  } else if (engine) {
    std::string error;
    texture = LoadImageFile(engine->assets().PathOf(path), &error);
    if (!texture) Log::Error(error);
  }
  // A failed load is remembered too, so a broken file costs one error line, not one a frame.
  if (rc) rc->textures[path] = texture;
  return texture;
}

}  // namespace engine
