// The browser build draws its labels with the fonts cut down by scripts/web-fonts.py. Every
// label of every template and scene must find each of its characters in the face it is drawn
// with, and draw exactly as with the whole font; a label added later with a new character must
// get that character into the cut fonts.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/FontCache.h"
#include "platform/ui/RichText.h"
#include "tests/support/TempFolder.h"

using testing_support::TempFolder;

namespace fs = std::filesystem;
using engine::FontCache;

namespace {

const char* const kFaces[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "Comfortaa-Bold.ttf"};
enum Face { kRegular, kBold, kDisplay };

std::string SystemFont(Face f) {
  return f == kRegular ? FontCache::kRegularFile
         : f == kBold  ? FontCache::kBoldFile
                       : FontCache::kDisplayFile;
}

struct Piece {
  std::string where;  // file and object
  std::string text;
  Face face;
  int size;
};

std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Every run of text of every label under `dir`, with the face it is drawn in.
void CollectLabels(const nlohmann::json& j, const std::string& where, std::vector<Piece>& out) {
  if (j.is_array()) {
    for (const auto& v : j) CollectLabels(v, where, out);
    return;
  }
  if (!j.is_object()) return;
  std::string here = where;
  if (auto name = j.find("name"); name != j.end() && name->is_string())
    here = where + "/" + name->get<std::string>();
  if (j.value("type", "") == "Label" && j.contains("text")) {
    const std::string style = j.value("fontStyle", "Normal");
    const int size = static_cast<int>(j.value("fontSize", 36.0));
    for (const auto& run :
         engine::ParseRichText(j["text"].get<std::string>(), j.value("richText", true))) {
      if (run.kind != engine::RichTextRun::Kind::Text || run.text.empty()) continue;
      const Face face = style == "Display"            ? kDisplay
                        : run.bold || style == "Bold" ? kBold
                                                      : kRegular;
      out.push_back(
          {here, run.text, face, static_cast<int>(run.SizeFor(static_cast<float>(size)))});
    }
  }
  for (const auto& [key, value] : j.items()) CollectLabels(value, here, out);
}

std::vector<Piece> LabelsOf(const fs::path& data) {
  std::vector<Piece> out;
  for (const char* folder : {"templates", "scenes"}) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(data / folder, ec)) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      CollectLabels(nlohmann::json::parse(in), fs::relative(e.path(), data).string(), out);
    }
  }
  return out;
}

struct Fonts {
  std::map<std::pair<std::string, int>, TTF_Font*> open;
  ~Fonts() {
    for (auto& [key, f] : open) TTF_CloseFont(f);
  }
  TTF_Font* Get(const std::string& file, int size) {
    auto& f = open[{file, size}];
    if (!f) f = TTF_OpenFont(file.c_str(), size);
    return f;
  }
};

// What is wrong with the labels under `data` drawn with the fonts in `fonts`: each character
// missing from its face, one line each.
std::vector<std::string> MissingGlyphs(const fs::path& data, const fs::path& fonts, Fonts& open) {
  std::vector<std::string> missing;
  for (const Piece& p : LabelsOf(data)) {
    TTF_Font* font = open.Get((fonts / kFaces[p.face]).string(), 32);
    if (!font) {
      missing.push_back(std::string("cannot open ") + kFaces[p.face]);
      continue;
    }
    for (char32_t cp : CodePoints(p.text)) {
      if (cp == '\n' || TTF_GlyphIsProvided32(font, cp)) continue;
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      missing.push_back(p.where + ": \"" + p.text + "\" needs " + code + " in " + kFaces[p.face]);
    }
  }
  return missing;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

class WebFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }

  // Runs the browser build's font cutter on `data` into `out`; its exit status.
  static int CutFonts(const fs::path& data, const fs::path& out) {
    std::string command = "python3 '" POD_SOURCE_DIR "/scripts/web-fonts.py' --data '" +
                          data.string() + "' --out '" + out.string() + "'";
    for (Face f : {kRegular, kBold, kDisplay}) command += " '" + SystemFont(f) + "'";
    const int status = std::system(command.c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
  }
};

TEST_F(WebFontsTest, EveryLabelFindsItsCharactersAndDrawsAsWithTheWholeFont) {
  const std::vector<Piece> labels = LabelsOf(POD_TEST_DATA_DIR);
  ASSERT_GT(labels.size(), 50u) << "the templates' labels were not found";
  Fonts open;
  const std::vector<std::string> missing = MissingGlyphs(POD_TEST_DATA_DIR, WEB_FONTS_DIR, open);
  EXPECT_TRUE(missing.empty()) << Join(missing);

  // Drawn with the cut font and with the whole one, each label's pixels are the same.
  std::vector<std::string> differ;
  for (const Piece& p : labels) {
    TTF_Font* cut = open.Get((fs::path(WEB_FONTS_DIR) / kFaces[p.face]).string(), p.size);
    TTF_Font* whole = open.Get(SystemFont(p.face), p.size);
    ASSERT_TRUE(cut && whole) << TTF_GetError();
    for (const std::string& line : {p.text}) {
      const SDL_Color white{255, 255, 255, 255};
      SDL_Surface* a = TTF_RenderUTF8_Blended(cut, line.c_str(), white);
      SDL_Surface* b = TTF_RenderUTF8_Blended(whole, line.c_str(), white);
      bool same = a && b && a->w == b->w && a->h == b->h;
      for (int y = 0; same && y < a->h; ++y) {
        same = std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                           static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                           static_cast<size_t>(a->w) * 4) == 0;
      }
      if (!same) differ.push_back(p.where + ": \"" + line + "\"");
      SDL_FreeSurface(a);
      SDL_FreeSurface(b);
    }
  }
  EXPECT_TRUE(differ.empty()) << "drawn differently with the cut font:" << Join(differ);
}

TEST_F(WebFontsTest, ANewLabelsCharactersGetIntoTheCutFonts) {
  TempFolder tmp("webfonts");
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "templates" / "popups");
  fs::create_directories(data / "scenes");
  std::ofstream(data / "templates" / "popups" / "Arrow.json")
      << R"({"objects":[{"name":"Panel","components":[)"
      << R"({"type":"Label","text":"NEXT \u2192 <b>\u2605</b>","fontStyle":"Normal"},)"
      << R"({"type":"Label","text":"\u00c9t\u00e9 \u2190","fontStyle":"Display"}]}]})";

  // Fonts cut for the game's own data lack the arrows: the check names each one and where.
  Fonts open;
  const std::vector<std::string> before = MissingGlyphs(data, WEB_FONTS_DIR, open);
  EXPECT_EQ(before.size(), 3u) << Join(before);
  for (const char* expected : {"U+2192 in DejaVuSans.ttf", "U+2605 in DejaVuSans-Bold.ttf",
                               "U+2190 in Comfortaa-Bold.ttf"}) {
    bool found = false;
    for (const auto& line : before) found = found || line.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << expected << Join(before);
  }

  // Cut for this data, the fonts carry them, where the whole font has them (Comfortaa has no
  // arrows at all: that one stays missing, as it is in the whole font).
  const fs::path fonts = tmp.path() / "fonts";
  ASSERT_EQ(CutFonts(data, fonts), 0);
  Fonts reopened;
  const std::vector<std::string> after = MissingGlyphs(data, fonts, reopened);
  Fonts whole;
  TTF_Font* display = whole.Get(SystemFont(kDisplay), 32);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(after.size(), TTF_GlyphIsProvided32(display, 0x2190) ? 0u : 1u) << Join(after);
  // Latin-1 is always there, for the texts the code puts together.
  TTF_Font* regular = reopened.Get((fonts / kFaces[kRegular]).string(), 32);
  ASSERT_NE(regular, nullptr);
  for (char32_t cp : {U'0', U'x', U'\u00e9', U'\u00ff', U'\u00a9'})
    EXPECT_TRUE(TTF_GlyphIsProvided32(regular, cp)) << static_cast<unsigned>(cp);
}

TEST_F(WebFontsTest, TheCutterRefusesWhatItCannotRead) {
  TempFolder tmp("webfonts");
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "templates");
  std::ofstream(data / "templates" / "Broken.json") << R"({"objects": [)";
  EXPECT_NE(CutFonts(data, tmp.path() / "fonts"), 0);
  EXPECT_FALSE(fs::exists(tmp.path() / "fonts" / kFaces[kRegular]));
  EXPECT_NE(CutFonts(tmp.path() / "nowhere", tmp.path() / "fonts"), 0);
}

}  // namespace
