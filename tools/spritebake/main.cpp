// Draws every picture under data/sprites into a PNG with a JSON of its natural size and
// nine-slice border, for the browser build, where librsvg does not run. The same SvgDocument
// that draws them in the desktop game reads the files, so sizes and borders are the same.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/SvgDocument.h"

namespace fs = std::filesystem;

namespace {

// Drawn at twice the natural size: a phone shows the 1080 x 1920 layout at one to two pixels a
// unit, and the game shrinks the drawing to the size it needs.
constexpr float kBakeScale = 2.0f;

bool Bake(const fs::path& svg, const fs::path& out, std::string& error) {
  auto doc = engine::SvgDocument::Load(svg.string(), error);
  if (!doc) return false;
  const auto side = [](float units) {
    const int px = static_cast<int>(units * kBakeScale + 0.5f);
    return px < 1 ? 1
                  : (px > engine::SvgDocument::kMaxPixels ? engine::SvgDocument::kMaxPixels : px);
  };
  const int w = side(doc->size().x);
  const int h = side(doc->size().y);
  auto tex = doc->Render(w, h);
  if (!tex) {
    error = svg.string() + ": cannot be drawn at " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  fs::create_directories(out.parent_path());
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(tex->rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  const std::string png = (out.string() + ".png");
  const bool saved = s && IMG_SavePNG(s, png.c_str()) == 0;
  if (s) SDL_FreeSurface(s);
  if (!saved) {
    error = "cannot write " + png + ": " + IMG_GetError();
    return false;
  }
  const engine::Vector4 b = doc->border();
  nlohmann::json j = {
      {"width", doc->size().x}, {"height", doc->size().y}, {"border", {b.x, b.y, b.z, b.w}}};
  std::ofstream json(out.string() + ".json");
  json << j.dump() << "\n";
  if (!json) {
    error = "cannot write " + out.string() + ".json";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: spritebake SPRITES_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path in = argv[1];
  const fs::path out = argv[2];
  std::error_code ec;
  if (!fs::is_directory(in, ec)) {
    std::fprintf(stderr, "spritebake: %s is not a folder\n", in.c_str());
    return 2;
  }
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(in)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    fs::path rel = fs::relative(entry.path(), in);
    rel.replace_extension();
    std::string error;
    if (!Bake(entry.path(), out / rel, error)) {
      std::fprintf(stderr, "spritebake: %s\n", error.c_str());
      return 1;
    }
    ++count;
  }
  std::printf("spritebake: %d pictures into %s\n", count, out.c_str());
  return 0;
}
