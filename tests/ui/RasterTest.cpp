/*
 * Checks the pixels that sprites and labels are drawn into, and the measurements that label layout
 * reports. The sprite tests load a picture by name, ask its asset for a texture of a given size
 * and then count or sample RGBA bytes; others give SvgDocument bad input and look for the file
 * name in the error text. The text tests build a label with MakeLabel, change it through setters,
 * and read preferredWidth, Layout or the texture that Draw leaves behind. Error counts add up
 * within a test, so checks for zero errors must come before the step that provokes one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SvgDocument.h"
#include "tests/ui/UiWorld.h"

namespace {

using namespace engine;

// Tallies of pixels by alpha. Alphas from 1 to 200 fall in neither field, so soft edges are left
// out and the two need not add up to the pixel count.
struct Coverage {
  int opaque = 0;
  int clear = 0;
};
Coverage CoverageOf(const Texture& t) {
  Coverage c;
  // Alpha is the fourth byte of each RGBA pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < t.rgba.size(); i += 4) {
    if (t.rgba[i] > 200) ++c.opaque;
    if (t.rgba[i] == 0) ++c.clear;
  }
  return c;
}
// Rows are stored one after another, four bytes per pixel: in a 128 wide texture (64, 90) starts
// at byte (90 * 128 + 64) * 4 = 46336. There is no range check, and the pointer is good only while
// the texture lives.
const uint8_t* Pixel(const Texture& t, int x, int y) {
  return &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) *
                 4];
}

class RasterTest : public ui_testing::UiWorld {};

TEST_F(RasterTest, EverySpriteRendersAtTheAskedSize) {
  int count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/sprites")) {
    if (entry.path().extension() != ".svg") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++count;
    Sprite s = Sprite::Load(name);
    ASSERT_TRUE(s);
    ASSERT_NE(s.asset()->document(), nullptr);
    EXPECT_GT(s.asset()->size().x, 0);
    // Width and height differ on purpose of the check: a swap of the two would fail the next
    // assertions.
    auto tex = s.asset()->TextureOfSize(64, 48);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 64);
    EXPECT_EQ(tex->height, 48);
    EXPECT_EQ(tex->rgba.size(), 64u * 48u * 4u);
    // Integer division makes the limit 3072 / 40 = 76, so at least 77 pixels must have an alpha
    // above 200.
    EXPECT_GT(CoverageOf(*tex).opaque, 64 * 48 / 40) << "hardly anything drawn";
    // Asking again gives the cached picture.
    EXPECT_EQ(s.asset()->TextureOfSize(64, 48), tex);
  }
  // Without a minimum, a folder holding no SVG files would pass with nothing checked.
  EXPECT_GE(count, 5);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(RasterTest, TheCoinIsGoldAndTheShapesAreWhite) {
  auto coin = Sprite::Load("coin").asset()->TextureOfSize(128, 128);
  const uint8_t* mid = Pixel(*coin, 64, 90);
  EXPECT_GT(mid[0], 200);  // red and green high, blue low: gold
  EXPECT_GT(mid[1], 120);
  EXPECT_LT(mid[2], 120);
  EXPECT_EQ(Pixel(*coin, 1, 1)[3], 0);  // round: the corner is clear

  for (const char* shape : {"panel", "circle", "square", "pill"}) {
    auto tex = Sprite::Load(shape).asset()->TextureOfSize(40, 40);
    // The centre of the 40 by 40 picture. It must be exactly white and opaque, because a tint
    // multiplied onto white comes out unchanged.
    const uint8_t* c = Pixel(*tex, 20, 20);
    EXPECT_EQ(c[0], 255) << shape;
    EXPECT_EQ(c[1], 255) << shape;
    EXPECT_EQ(c[2], 255) << shape;
    EXPECT_EQ(c[3], 255) << shape;
  }
  // The rounded panel's corner is cut; the square's is not.
  EXPECT_EQ(Pixel(*Sprite::Load("panel").asset()->TextureOfSize(128, 128), 2, 2)[3], 0);
  // The temporary texture lives until the end of the full expression, long enough for its alpha
  // byte to be read.
  EXPECT_EQ(Pixel(*Sprite::Load("square").asset()->TextureOfSize(16, 16), 0, 0)[3], 255);
}

TEST_F(RasterTest, SliceBordersComeFromTheFile) {
  EXPECT_EQ(Sprite::Load("panel").asset()->border(), Vector4(48, 48, 48, 48));
  EXPECT_EQ(Sprite::Load("button").asset()->border(),
            Vector4(44, 56, 44, 44));  // left, bottom, right, top
  EXPECT_EQ(Sprite::Load("circle").asset()->border(), Vector4(0));

  // Two numbers are not a valid slice: parsing gives null, and the message must name both the file
  // and the attribute.
  std::string error;
  EXPECT_EQ(
      SvgDocument::Parse(
          "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' data-slice=\"1 2\"/>",
          "two.svg", error),
      nullptr);
  EXPECT_NE(error.find("two.svg"), std::string::npos);
  EXPECT_NE(error.find("data-slice"), std::string::npos);
}

TEST_F(RasterTest, BadPicturesAreReportedWithTheirFile) {
  std::string error;
  EXPECT_EQ(SvgDocument::Parse("this is not svg", "broken.svg", error), nullptr);
  EXPECT_NE(error.find("broken.svg"), std::string::npos) << error;
  // The error string is reused, but this path cannot be left over from the previous message, so
  // finding it proves that Load reported it.
  EXPECT_EQ(SvgDocument::Load("/nowhere/x.svg", error), nullptr);
  EXPECT_NE(error.find("/nowhere/x.svg"), std::string::npos) << error;

  EXPECT_FALSE(Sprite::Load("missing_icon"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "missing_icon"));
  // A name that climbs out of the sprite folder must give an empty sprite as well.
  EXPECT_FALSE(Sprite::Load("../scenes/x"));
  auto doc = SvgDocument::Parse("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>",
                                "tiny.svg", error);
  ASSERT_NE(doc, nullptr);
  // The document itself is valid, so these nulls come from the requested size alone: a zero width,
  // then a height one above kMaxPixels.
  EXPECT_EQ(doc->Render(0, 10), nullptr);
  EXPECT_EQ(doc->Render(10, SvgDocument::kMaxPixels + 1), nullptr);
}

class TextTest : public ui_testing::UiWorld {
 protected:
  // Sizes here are in canvas units, while Layout answers in pixels at half that scale: a 400 by
  // 200 box is laid out as 200 by 100. The tests multiply or divide by 0.5 to move between the
  // two; preferredWidth stays in canvas units.
  Label& MakeLabel(const std::string& text, Vector2 size, float fontSize = 40) {
    RectTransform& r = MakeBox("Label", MakeCanvas().transform(), {0, 0}, size);
    Label& l = r.gameObject().AddComponent<Label>();
    l.SetText(text);
    l.SetFontSize(fontSize);
    return l;
  }
  // Some tests point the shared font cache at files that do not exist. Without this reset, later
  // tests would measure with those settings.
  void TearDown() override {
    FontCache::Get().SetFontFiles(FontCache::kRegularFile, FontCache::kBoldFile);
    UiWorld::TearDown();
  }
};

TEST_F(TextTest, DejaVuIsFoundAndMeasures) {
  Label& l = MakeLabel("LEVEL 12", {800, 100});
  const float regular = l.preferredWidth();
  EXPECT_GT(regular, 100);
  EXPECT_LT(regular, 400);
  l.SetFontStyle(FontStyle::Bold);
  EXPECT_GT(l.preferredWidth(), regular);
  const float bold40 = l.preferredWidth();
  l.SetFontSize(80);
  // Twice the size should give twice the width. The slack is 6% of the size 40 width, so a width
  // of 250 would allow 485 to 515.
  EXPECT_NEAR(l.preferredWidth(), 2 * bold40, 0.06f * bold40);
  EXPECT_NEAR(l.preferredHeight(), 80 * 1.16f, 8);  // one line of DejaVu at 80
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(TextTest, TheDisplayFaceIsItsOwnFaceAndFallsBackToBold) {
  Label& l = MakeLabel("LEVEL 12", {800, 100});
  l.SetFontStyle(FontStyle::Bold);
  const float bold = l.preferredWidth();
  l.SetFontStyle(FontStyle::Display);
  const float display = l.preferredWidth();
  EXPECT_GT(display, 100);
  EXPECT_GT(std::abs(display - bold), 2) << "the display face measures like DejaVu Bold";
  // Has to be checked before the font files are swapped, since the fallback below adds exactly one
  // error.
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);

  // A machine without the display face still draws titles, in the bold face, and says why once.
  FontCache::Get().SetFontFiles(FontCache::kRegularFile, FontCache::kBoldFile,
                                "/nowhere/NoSuchRounded-Bold.ttf");
  // A new label, made after the swap, has never been laid out with the real display face.
  Label& fallback = MakeLabel("LEVEL 12", {800, 100});
  fallback.SetFontStyle(FontStyle::Display);
  EXPECT_NEAR(fallback.preferredWidth(), bold, 0.5f);
  // A substitute face was found, so the fonts do not count as missing, unlike in the next test.
  EXPECT_FALSE(fallback.Layout().fontsMissing);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "fonts-comfortaa"));
}

TEST_F(TextTest, AMissingFontIsAClearErrorNotACrash) {
  FontCache::Get().SetFontFiles("/nowhere/NoSuchSans.ttf", "/nowhere/NoSuchSans-Bold.ttf");
  Label& l = MakeLabel("hello", {400, 100});
  EXPECT_EQ(l.preferredWidth(), 0);
  EXPECT_TRUE(l.Layout().fontsMissing);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nowhere/NoSuchSans.ttf"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);  // once, not per measurement
  // Drawing without a font must leave the list empty rather than add a quad with no picture.
  DrawList2D list;
  l.Draw({list, Matrix4(1), 1});
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(TextTest, WordsWrapInsideTheBox) {
  Label& l = MakeLabel("SELECT A CHEST TO OPEN IT", {300, 400});
  // Everything read through this reference comes before the next setter, because a later Layout
  // call may replace the result.
  const TextLayoutResult& wrapped = l.Layout();
  EXPECT_GT(wrapped.lineCount, 1);
  EXPECT_LE(wrapped.bounds.width, 300 * 0.5f + 0.5f);
  for (const auto& p : wrapped.pieces)
    EXPECT_EQ(p.text.front() == ' ', false) << "a line starts with a space";

  l.SetEnableWordWrapping(false);
  EXPECT_EQ(l.Layout().lineCount, 1);
  EXPECT_GT(l.Layout().bounds.width, 300 * 0.5f);

  // Explicit breaks always count; a word longer than the box is cut.
  l.SetText("REACH\nLEVEL 5");
  // Wrapping is still off here, so the second line can only come from the newline.
  EXPECT_EQ(l.Layout().lineCount, 2);
  l.SetEnableWordWrapping(true);
  l.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_GT(l.Layout().lineCount, 1);
  EXPECT_LE(l.Layout().bounds.width, 150.5f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheBox) {
  Label& l = MakeLabel("OK", {400, 200});
  struct Case {
    TextAnchor anchor;
    float hx, vy;  // where the block sits: 0 start, 0.5 middle, 1 end
  };
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                        {TextAnchor::LowerRight, 1, 1}, {TextAnchor::UpperRight, 1, 0},
                        {TextAnchor::LowerLeft, 0, 1},  {TextAnchor::MiddleLeft, 0, 0.5f}};
  for (const Case& c : cases) {
    l.SetAlignment(c.anchor);
    const Rect b = l.Layout().bounds;
    // The free space is the box minus the block, and the factor says how much of it lies before
    // the block. A block 40 pixels wide in the 200 pixel box starts at 0, 80 or 160. y grows
    // downwards, so the upper anchors use 0.
    EXPECT_NEAR(b.x, (200 - b.width) * c.hx, 1) << static_cast<int>(c.anchor);
    EXPECT_NEAR(b.y, (100 - b.height) * c.vy, 1) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextTest, TheCoinSpriteSitsInTheLine) {
  Label& l = MakeLabel("30  <sprite=0>", {600, 120});
  const float withCoin = l.preferredWidth();
  l.SetText("30");
  const float bare = l.preferredWidth();
  // The sprite text is put back because Layout describes the text set last.
  l.SetText("30  <sprite=0>");
  const TextLayoutResult& r = l.Layout();
  ASSERT_EQ(r.sprites.size(), 1u);
  EXPECT_EQ(r.sprites[0].index, 0);
  // Scaled to the line: about as tall as the text, to the right of the number.
  const float pixelSize = 40 * 0.5f;
  // Size 40 is 20 pixels, so the coin must measure between 18 and 28.
  EXPECT_GT(r.sprites[0].size, pixelSize * 0.9f);
  EXPECT_LT(r.sprites[0].size, pixelSize * 1.4f);
  EXPECT_GT(r.sprites[0].x, r.pieces[0].x + r.pieces[0].width - 0.5f);
  // Dividing by 0.5 turns the sprite's pixels into canvas units. The difference is larger than the
  // coin alone because the two spaces count too.
  EXPECT_GT(withCoin - bare, r.sprites[0].size / 0.5f);
}

TEST_F(TextTest, AutoSizeFindsTheLargestSizeThatFits) {
  Label& l = MakeLabel("CHALLENGE", {400, 200});
  l.SetEnableAutoSizing(true);
  l.SetFontSizeMin(10);
  l.SetFontSizeMax(200);
  l.SetEnableWordWrapping(false);
  const TextLayoutResult& r = l.Layout();
  EXPECT_LE(r.bounds.width, 200.5f);
  EXPECT_LE(r.bounds.height, 100.5f);
  EXPECT_GT(r.fontSize, 30);
  EXPECT_LT(r.fontSize, 200);
  // One size up would not fit.
  Label& probe = MakeLabel("CHALLENGE", {4000, 2000});
  // Four canvas units, or 2 pixels, above the size that was found. The probe's box is far larger,
  // so its text is measured freely and then held against the first label's 200 by 100 pixel
  // limits.
  probe.SetFontSize(r.fontSize + 2 / 0.5f);
  probe.SetEnableWordWrapping(false);
  const Rect bigger = probe.Layout().bounds;
  EXPECT_TRUE(bigger.width > 200.5f || bigger.height > 100.5f);
}

TEST_F(TextTest, TextIsRasterisedOnlyWhenDrawnAndOnlyAfterAChange) {
  Label& l = MakeLabel("<b>BEST</b> <color=#ff0000>12</color> <sprite=0>", {600, 100});
  l.SetColor({1, 1, 1, 0.5f});
  Step(3);  // frames run the layout pass, which draws nothing
  EXPECT_EQ(l.texture(), nullptr);

  DrawList2D list;
  const Matrix4 toScreen = l.transform().localToWorldMatrix();
  l.Draw({list, toScreen, 1});
  const auto first = l.texture();
  ASSERT_NE(first, nullptr);
  // Text, colours and coin are baked into one texture, so a single command draws them all.
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].texture, first);
  EXPECT_FLOAT_EQ(list.vertices()[0].color.w, 0.5f);  // the label's alpha fades the quad
  // Red glyphs, gold coin, white (label colour) glyphs are all in the picture.
  bool red = false, gold = false, white = false;
  for (size_t i = 0; i < first->rgba.size(); i += 4) {
    const uint8_t* p = &first->rgba[i];
    // Only nearly opaque pixels are judged, as soft edges have mixed values. It also shows that
    // the label's 0.5 alpha is not baked in: if it were, no pixel would get past about 128.
    if (p[3] < 250) continue;
    red = red || (p[0] > 240 && p[1] < 20 && p[2] < 20);
    gold = gold || (p[0] > 230 && p[1] > 150 && p[1] < 230 && p[2] < 100);
    white = white || (p[0] > 250 && p[1] > 250 && p[2] > 250);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(gold);
  EXPECT_TRUE(white);

  l.SetColor({1, 1, 1, 0.2f});  // alpha alone: same picture
  l.Draw({list, toScreen, 1});
  EXPECT_EQ(l.texture(), first);
  l.SetText("BEST 13");
  l.Draw({list, toScreen, 1});
  // first still holds the old picture, so a new texture cannot turn up at the same address and
  // pass for it.
  EXPECT_NE(l.texture(), first);
}

}  // namespace
