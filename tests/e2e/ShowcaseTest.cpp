#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/e2e/RunSupport.h"

namespace {

// The developer scene in a real window under a virtual display: the picture must show the
// scene, not a blank or a single colour.
TEST(ShowcaseTest, ScreenshotOfTheShowcaseIsNotBlank) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  ScratchDir dir("showcase");
  const std::string png = dir.path() + "/shot.png";
  // The software GL driver keeps allocations in code it unloads before exit, where the leak
  // check cannot name them; the headless tests keep the leak check for our own code.
  const RunResult r = RunGameWith(
      "env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 LIBGL_ALWAYS_SOFTWARE=1 " POD_SOURCE
      "/scripts/with-xvfb",
      "--scene Showcase --frames 120 --seed 3 --save-dir " + dir.path() + " --screenshot " + png);
  ASSERT_EQ(r.status, 0) << r.output;
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  std::set<uint32_t> colours;
  const auto* pixels = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; y += 4) {
    for (int x = 0; x < s->w; x += 4) {
      const uint8_t* p = pixels + y * s->pitch + x * 4;
      colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
  }
  SDL_FreeSurface(s);
  EXPECT_GT(colours.size(), 40u);  // background, walls, four ball colours with shading, UI
}

}  // namespace
