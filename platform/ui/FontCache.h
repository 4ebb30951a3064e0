#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The label fonts, opened through SDL_ttf at each pixel size asked for. The game ships no font
// of its own: it uses the system's DejaVu Sans (Debian's fonts-dejavu-core).
class FontCache {
 public:
  static FontCache& Get();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Points the cache at other files (closing what is open).
  void SetFontFiles(std::string regular, std::string bold);
  const std::string& FileOf(bool bold) const { return bold ? bold_ : regular_; }

  // The font at a pixel size; null when its file cannot be opened, which is logged once per
  // file as an error naming it.
  TTF_Font* Font(bool bold, int pixelSize);
  // Closes every font (they reopen on demand).
  void Clear();

 private:
  FontCache();
  std::string regular_;
  std::string bold_;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;  // owned; closed by Clear
  std::map<std::string, bool> reported_;
  bool ttfReady_ = false;
};

}  // namespace engine
