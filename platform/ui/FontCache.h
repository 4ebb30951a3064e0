#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The three faces a label can be drawn in: DejaVu Sans for text, regular or bold, and the
// rounded display face of titles and numbers.
enum class FontFace { Regular, Bold, Display };

// The label fonts, opened through SDL_ttf at each pixel size asked for. The game ships no font
// of its own: it uses the system's DejaVu Sans (Debian's fonts-dejavu-core) and Comfortaa Bold
// (fonts-comfortaa) for display text; without the latter, display text falls back to DejaVu
// Sans Bold.
class FontCache {
 public:
  static FontCache& Get();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kDisplayFile =
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

  // Points the cache at other files (closing what is open); the display face keeps its file
  // unless one is given.
  void SetFontFiles(std::string regular, std::string bold, std::string display = kDisplayFile);
  const std::string& FileOf(FontFace face) const;

  // The font at a pixel size; null when its file cannot be opened, which is logged once per
  // file as an error naming it. A missing display face is replaced by the bold one.
  TTF_Font* Font(FontFace face, int pixelSize);
  TTF_Font* Font(bool bold, int pixelSize) {
    return Font(bold ? FontFace::Bold : FontFace::Regular, pixelSize);
  }
  // Closes every font (they reopen on demand).
  void Clear();

 private:
  FontCache();
  TTF_Font* Open(FontFace face, int pixelSize);
  std::string regular_;
  std::string bold_;
  std::string display_;
  std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;  // owned; closed by Clear
  std::map<std::string, bool> reported_;
  bool ttfReady_ = false;
};

}  // namespace engine
