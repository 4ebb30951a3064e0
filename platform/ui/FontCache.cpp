#include "platform/ui/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"

namespace engine {

namespace {
constexpr int kMaxPixelSize = 1024;
}

FontCache& FontCache::Get() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() : regular_(kRegularFile), bold_(kBoldFile) {}

FontCache::~FontCache() {
  Clear();
  if (ttfReady_) TTF_Quit();
}

void FontCache::SetFontFiles(std::string regular, std::string bold) {
  Clear();
  regular_ = std::move(regular);
  bold_ = std::move(bold);
  reported_.clear();
}

void FontCache::Clear() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
}

TTF_Font* FontCache::Font(bool bold, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const auto key = std::make_pair(bold, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& file = FileOf(bold);
  if (!ttfReady_) {
    if (TTF_Init() != 0) {
      if (!reported_["TTF_Init"]) {
        reported_["TTF_Init"] = true;
        Log::Error(std::string("Text cannot be drawn: SDL_ttf did not start (") + TTF_GetError() +
                   ")");
      }
      return nullptr;
    }
    ttfReady_ = true;
  }
  std::error_code ec;
  TTF_Font* font =
      std::filesystem::is_regular_file(file, ec) ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!reported_[file]) {
      reported_[file] = true;
      Log::Error("Font file '" + file + "' cannot be opened" +
                 (std::filesystem::exists(file, ec)
                      ? std::string(" (") + TTF_GetError() + ")"
                      : std::string(": it does not exist (install fonts-dejavu-core)")));
    }
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

}  // namespace engine
