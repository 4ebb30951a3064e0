/*
 * Checks how ParseRichText splits marked-up text into runs of text, sprites and line breaks, each
 * with its own style. Describe turns a run into a short string, so the main test can compare a
 * whole parse with a list of strings from its table. The remaining tests cover parsing with tags
 * switched off, the size a run takes from its label, and the plain text made from runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace {

using namespace engine;
using Kind = RichTextRun::Kind;

// A run written compactly: T"text", S<n> for a sprite, N for a break; styles after a '|':
// b (bold), #rrggbb (colour), @size (absolute), %scale.
std::string Describe(const RichTextRun& r) {
  std::string s;
  switch (r.kind) {
    case Kind::Text:
      s = "T\"" + r.text + "\"";
      break;
    case Kind::Sprite:
      s = "S" + std::to_string(r.sprite);
      break;
    case Kind::LineBreak:
      s = "N";
      break;
  }
  // Styles are appended in a fixed order: bold, colour, absolute size, scale, added size. The
  // expected strings must follow it, as in b#00ff00. Two marks go beyond the list above: a<n> for
  // an alpha below 1 and +<n> for an added size.
  std::string style;
  if (r.bold) style += "b";
  if (r.color) {
    char hex[16];
    // Adding 0.5 rounds to the nearest byte. Without it a channel stored as 17 / 255 could come
    // back as 16.99 and print as 10 instead of 11.
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(r.color->x * 255 + 0.5f),
                  static_cast<int>(r.color->y * 255 + 0.5f),
                  static_cast<int>(r.color->z * 255 + 0.5f));
    style += hex;
    if (r.color->w < 1) style += "a" + std::to_string(static_cast<int>(r.color->w * 255 + 0.5f));
  }
  if (r.sizeAbsolute) style += "@" + std::to_string(static_cast<int>(*r.sizeAbsolute));
  if (r.sizeScale != 1) style += "%" + std::to_string(static_cast<int>(r.sizeScale * 100 + 0.5f));
  if (r.sizeAdd != 0) style += "+" + std::to_string(static_cast<int>(r.sizeAdd));
  return style.empty() ? s : s + "|" + style;
}

TEST(RichText, ParsesTheTagSubset) {
  struct Case {
    const char* input;
    std::vector<std::string> expected;
  };
  // Text between two tags is a run of its own even when it is a single space, and empty input
  // gives no runs at all.
  const std::vector<Case> cases = {
      {"LEVEL 12", {"T\"LEVEL 12\""}},
      {"", {}},
      {"<b>BEST</b> SCORE", {"T\"BEST\"|b", "T\" SCORE\""}},
      {"<color=#ff0000>red</color> plain", {"T\"red\"|#ff0000", "T\" plain\""}},
      {"<COLOR=#F00>short</COLOR>", {"T\"short\"|#ff0000"}},
      {"<color=\"yellow\">quoted name</color>", {"T\"quoted name\"|#ffff00"}},
      {"<color=#11223380>half</color>", {"T\"half\"|#112233a128"}},
      {"30  <sprite=0>", {"T\"30  \"", "S0"}},
      {"<sprite=0>90", {"S0", "T\"90\""}},
      {"WIN <sprite=0> NOW", {"T\"WIN \"", "S0", "T\" NOW\""}},
      {"<sprite index=2>", {"S2"}},
      {"<size=50>big</size> <size=50%>half</size> <size=+10>more</size>",
       {"T\"big\"|@50", "T\" \"", "T\"half\"|%50", "T\" \"", "T\"more\"|+10"}},
      {"REACH\nLEVEL 5", {"T\"REACH\"", "N", "T\"LEVEL 5\""}},
      {"one<br>two", {"T\"one\"", "N", "T\"two\""}},
      {"<b>nested <color=#00ff00>green</color> bold</b>",
       {"T\"nested \"|b", "T\"green\"|b#00ff00", "T\" bold\"|b"}},
      // Unknown tags and tags with bad values stay as text.
      {"<i>not ours</i>", {"T\"<i>not ours</i>\""}},
      {"<color=#zzz>x", {"T\"<color=#zzz>x\""}},
      {"<sprite=a>", {"T\"<sprite=a>\""}},
      {"<size=big>x", {"T\"<size=big>x\""}},
      {"a < b > c", {"T\"a < b > c\""}},
      {"1 < 2", {"T\"1 < 2\""}},
      {"<<b>x", {"T\"<\"", "T\"x\"|b"}},
      // A tag left open runs to the end; a stray closing tag is dropped.
      {"<b>open to the end", {"T\"open to the end\"|b"}},
      {"<color=#0000ff>blue <b>bold", {"T\"blue \"|#0000ff", "T\"bold\"|b#0000ff"}},
      {"plain</b> text</color>", {"T\"plain text\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const RichTextRun& r : ParseRichText(c.input)) got.push_back(Describe(r));
    // EXPECT lets the remaining rows run after a mismatch, and the message names the input that
    // failed.
    EXPECT_EQ(got, c.expected) << "input: " << c.input;
  }
}

TEST(RichText, TagsAreLiteralWhenRichTextIsOff) {
  const auto runs = ParseRichText("<b>30</b> <sprite=0>", false);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<b>30</b> <sprite=0>");
  EXPECT_FALSE(runs[0].bold);
}

TEST(RichText, SizesResolveAgainstTheLabelSize) {
  const auto runs = ParseRichText("a<size=50%>b</size><size=+4>c</size><size=10>d");
  ASSERT_EQ(runs.size(), 4u);
  // Against a label size of 36: no tag keeps 36, 50% gives 18, +4 gives 40, and an absolute 10
  // ignores the label.
  EXPECT_FLOAT_EQ(runs[0].SizeFor(36), 36);
  EXPECT_FLOAT_EQ(runs[1].SizeFor(36), 18);
  EXPECT_FLOAT_EQ(runs[2].SizeFor(36), 40);
  EXPECT_FLOAT_EQ(runs[3].SizeFor(36), 10);
  // A sprite becomes one placeholder character, U+FFFC, written here as its three UTF-8 bytes; a
  // break becomes a newline.
  EXPECT_EQ(PlainText(ParseRichText("x<sprite=0>\ny")), "x\xEF\xBF\xBC\ny");
}

}  // namespace
