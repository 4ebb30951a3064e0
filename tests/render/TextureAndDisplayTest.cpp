/*
 * Covers texture lookup, PNG files and the opening of a window, each with its failure path.
 * Textures come from patterns made in code or from image files, and both successes and failures
 * are remembered between requests. The display tests need no screen: they change environment
 * variables for their own duration so that opening must fail, and then check the reason given.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureLibrary.h"
#include "tests/render/RenderWorld.h"

using engine::TextureLibrary;

namespace {

class TextureAndDisplayTest : public render_test::RenderWorld {};

TEST_F(TextureAndDisplayTest, BuiltinPatternsAreMadeInCode) {
  const auto white = TextureLibrary::Get("builtin:white");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(TextureLibrary::Get("builtin:white"), white) << "made once per run";
  const auto dashes = TextureLibrary::Get("builtin:dashes");
  ASSERT_NE(dashes, nullptr);
  const auto alpha = [&](int row) {
    // Four bytes per pixel with alpha last: in a pattern 8 wide, the first pixel of row 2 has its
    // alpha at 2 x 8 x 4 + 3 = 67.
    return dashes->rgba[static_cast<size_t>(row * dashes->width * 4 + 3)];
  };
  EXPECT_EQ(alpha(0), 255) << "a dash";
  EXPECT_EQ(alpha(dashes->height - 1), 0) << "then a gap";
}

TEST_F(TextureAndDisplayTest, AnUnreadableImageIsReportedOnceAndDrawsAsNone) {
  // This file exists but holds JSON, so it is the decoding that fails. The second request must
  // return null again without logging another error.
  EXPECT_EQ(TextureLibrary::Get("materials/BallRed.json"), nullptr);
  EXPECT_EQ(TextureLibrary::Get("materials/BallRed.json"), nullptr);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Error, "BallRed.json: cannot read the image"));
}

TEST_F(TextureAndDisplayTest, PngsWrittenAreReadBackTheRightWayUp) {
  const std::string path = ::testing::TempDir() + "render_png_round_trip.png";
  // Two rows: red on top, blue below.
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 255, 0, 0,   255,
                                     0,   0, 255, 255, 0,   0, 255, 255};
  std::string error;
  ASSERT_TRUE(engine::WritePng(path, 2, 2, rgba, &error)) << error;
  const auto back = TextureLibrary::LoadImageFile(path, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width, 2);
  // Comparing all bytes also fixes the row order; an upside-down image would begin with blue.
  EXPECT_EQ(back->rgba, rgba);
  EXPECT_FALSE(engine::WritePng("/no/such/folder/x.png", 2, 2, rgba, &error));
  EXPECT_NE(error.find("/no/such/folder/x.png"), std::string::npos);
  // A 4 x 4 image needs 64 bytes and only 16 are given.
  EXPECT_FALSE(engine::WritePng(path, 4, 4, rgba, &error)) << "too few pixels for the size";
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied into a string, since the pointer from getenv may stop being valid once
    // the variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, which differs from being set to
    // an empty text, so it is removed again.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(TextureAndDisplayTest, OpeningADisplayWithoutOneFailsWithAReason) {
  // Naming a driver while hiding its server makes the failure the same on machines that do have a
  // screen.
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  EXPECT_EQ(engine::Display::Open(engine::DisplayOptions{}, &error), nullptr);
  EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
}

// With no display server and no driver asked for, SDL's offscreen fallback is not a window.
TEST_F(TextureAndDisplayTest, WithoutADisplayServerNoDisplayIsFound) {
  // Here no driver is named, so the expected message differs from the one for a driver that was
  // asked for and failed.
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  EXPECT_EQ(engine::Display::Open(engine::DisplayOptions{}, &error), nullptr);
  EXPECT_NE(error.find("no display found"), std::string::npos) << error;
}

}  // namespace
