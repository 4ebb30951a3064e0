#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace engine {

// A piece of a label's text with one style. Text between tags keeps its spaces; line breaks
// (a newline or <br>) and inline sprites are pieces of their own.
struct RichTextRun {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;
  bool bold = false;
  std::optional<Color> color;  // none: the label's colour
  // The font size: the label's own size times `sizeScale`, plus `sizeAdd`, or `sizeAbsolute`
  // when set (all in canvas units).
  std::optional<float> sizeAbsolute;
  float sizeScale = 1;
  float sizeAdd = 0;
  int sprite = -1;

  float SizeFor(float baseSize) const {
    return sizeAbsolute ? *sizeAbsolute : baseSize * sizeScale + sizeAdd;
  }
  bool SameStyle(const RichTextRun& o) const {
    return kind == o.kind && bold == o.bold && color == o.color && sizeAbsolute == o.sizeAbsolute &&
           sizeScale == o.sizeScale && sizeAdd == o.sizeAdd;
  }
};

// Reads the tag subset the game's labels use: <b>..</b>, <color=#rrggbb>..</color> (also
// #rgb, #rrggbbaa and a few colour names), <size=N>..</size> (N in canvas units, N% of the
// label's size, or +N / -N), <sprite=N> and <br>. Tags are not case sensitive. Anything else
// that looks like a tag is kept as text; a tag left open lasts to the end, and a stray
// closing tag is dropped. With `richText` false the whole text is literal.
std::vector<RichTextRun> ParseRichText(std::string_view text, bool richText = true);

// The runs' text without tags (sprites as U+FFFC), for logs and checks.
std::string PlainText(const std::vector<RichTextRun>& runs);

}  // namespace engine
