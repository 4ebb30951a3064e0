/*
 * Hands out SDL_ttf fonts from one process-wide cache keyed by face and pixel size. A lookup that
 * misses opens the face's file, starting SDL_ttf on the first such miss, and keeps the handle
 * until the cache is cleared. Callers borrow the returned pointer: it dangles once Clear,
 * SetFontFiles or the destructor has run.
 */
#include "platform/ui/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/Log.h"

namespace engine {

namespace {
constexpr int kMaxPixelSize = 1024;
}

FontCache& FontCache::Get() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() : regular_(kRegularFile), bold_(kBoldFile), display_(kDisplayFile) {}

FontCache::~FontCache() {
  // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  Clear();
  if (ttfReady_) TTF_Quit();
}

void FontCache::SetFontFiles(std::string regular, std::string bold, std::string display) {
  Clear();
  regular_ = std::move(regular);
  bold_ = std::move(bold);
  display_ = std::move(display);
  // Forgetting past reports lets a failure be logged again after the files change.
  reported_.clear();
}

void FontCache::Clear() {
  // A display size that fell back to the bold face shares its font with the bold entry.
  std::set<TTF_Font*> open;
  // The set drops duplicate pointers; closing a shared font once per key would free it twice.
  for (auto& [key, font] : fonts_) open.insert(font);
  for (TTF_Font* font : open) TTF_CloseFont(font);
  fonts_.clear();
}

const std::string& FontCache::FileOf(FontFace face) const {
  switch (face) {
    case FontFace::Regular:
      return regular_;
    case FontFace::Bold:
      return bold_;
    case FontFace::Display:
      return display_;
  }
  return regular_;
}

TTF_Font* FontCache::Font(FontFace face, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const auto key = std::make_pair(face, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // Only successes are stored, so a failed face is tried again at the next call while reported_
  // keeps the log quiet.
  TTF_Font* font = Open(face, pixelSize);
  // Titles still read in the bold text face on a machine without the display face.
  if (!font && face == FontFace::Display) font = Font(FontFace::Bold, pixelSize);
  // After a fallback the bold font is stored under the display key too, which spares later calls
  // the failed open.
  if (font && fonts_.find(key) == fonts_.end()) fonts_[key] = font;
  return font;
}

TTF_Font* FontCache::Open(FontFace face, int pixelSize) {
  const std::string& file = FileOf(face);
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
                      : std::string(": it does not exist (install ") +
                            (face == FontFace::Display ? "fonts-comfortaa" : "fonts-dejavu-core") +
                            ")"));
    }
    return nullptr;
  }
  return font;
}

}  // namespace engine
