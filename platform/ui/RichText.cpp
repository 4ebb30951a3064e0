/*
 * Splits a label's markup into runs of text, sprites and line breaks, each carrying the style in
 * force at its place. ParseRichText finds the brackets and hands what lies between them to
 * Parser::Tag; whatever Tag refuses goes back in as plain text. The parser gathers characters in
 * pending_ and keeps a stack each for bold, colour and size. Pending text has to be flushed before
 * a stack changes, because Flush reads the style at that moment.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips outer whitespace, then one pair of matching quotes; spaces inside the quotes stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return s;
}

bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  // strtof needs a terminated string, which a view does not promise. Comparing the end pointer
  // rejects trailing characters, so "12x" fails.
  const std::string copy(s);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes a colour name or # with 3, 4, 6 or 8 hex digits; any other length or a non-hex digit gives
// no value. Alpha stays 1 unless a fourth channel is given.
std::optional<Color> ParseColor(std::string_view value) {
  const std::string v = Lower(Trim(value));
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNamed[] = {
      {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
      {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}};
  for (const Named& n : kNamed) {
    if (v == n.name) return n.color;
  }
  if (v.size() < 2 || v[0] != '#') return std::nullopt;
  const std::string digits = v.substr(1);
  for (char c : digits) {
    if (Hex(c) < 0) return std::nullopt;
  }
  float ch[4] = {0, 0, 0, 1};
  if (digits.size() == 3 || digits.size() == 4) {
    // Times 17 doubles the digit: f becomes 15 * 17 = 255 and 8 becomes 136, the same as 88 in the
    // long form.
    for (size_t i = 0; i < digits.size(); ++i)
      ch[i] = static_cast<float>(Hex(digits[i]) * 17) / 255.0f;
  } else if (digits.size() == 6 || digits.size() == 8) {
    for (size_t i = 0; i * 2 < digits.size(); ++i)
      ch[i] = static_cast<float>(Hex(digits[i * 2]) * 16 + Hex(digits[i * 2 + 1])) / 255.0f;
  } else {
    return std::nullopt;
  }
  return Color(ch[0], ch[1], ch[2], ch[3]);
}

struct SizeSpec {
  std::optional<float> absolute;
  float scale = 1;
  float add = 0;
};

// The form picks the field: "150%" sets scale to 1.5, "-4" sets add to -4, and "24" or "24px" sets
// absolute to 24. The percent test comes first, so "-50%" is refused as a negative share and not
// read as an offset.
std::optional<SizeSpec> ParseSize(std::string_view value) {
  std::string_view v = Trim(value);
  SizeSpec s;
  float n = 0;
  if (!v.empty() && v.back() == '%') {
    if (!ParseFloat(v.substr(0, v.size() - 1), n) || n < 0) return std::nullopt;
    s.scale = n / 100.0f;
  } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
    if (!ParseFloat(v.substr(1), n)) return std::nullopt;
    s.add = v.front() == '-' ? -n : n;
  } else {
    if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
    if (!ParseFloat(v, n) || n < 0) return std::nullopt;
    s.absolute = n;
  }
  return s;
}

std::optional<int> ParseIndex(std::string_view value) {
  std::string_view v = Trim(value);
  int n = -1;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole value must be a non-negative integer that fits an int; empty text, "1.5" and
  // overflow all give no value.
  if (ec != std::errc() || ptr != v.data() + v.size() || n < 0) return std::nullopt;
  return n;
}

class Parser {
 public:
  std::vector<RichTextRun> runs;

  void Text(std::string_view s) {
    for (char c : s) {
      if (c == '\n') {
        Break();
      } else if (c != '\r') {
        pending_ += c;
      }
    }
  }
  void Break() {
    // Text gathered so far must become a run first, or it would land after the break.
    Flush();
    RichTextRun r = Style();
    r.kind = RichTextRun::Kind::LineBreak;
    runs.push_back(r);
  }
  void Sprite(int index) {
    Flush();
    RichTextRun r = Style();
    r.kind = RichTextRun::Kind::Sprite;
    r.sprite = index;
    runs.push_back(r);
  }
  // Applies a tag; false when it is not one of ours (the caller keeps it as text).
  bool Tag(std::string_view body) {
    // "a < b > c" is text: a tag's name follows the bracket at once.
    if (body.empty() || std::isspace(static_cast<unsigned char>(body.front()))) return false;
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const size_t eq = body.find('=');
    // Without an equals sign, eq is npos and substr takes the whole body as the name.
    const std::string name = Lower(Trim(body.substr(0, eq)));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    const bool hasValue = eq != std::string_view::npos;
    if (closing) {
      if (hasValue) return false;
      if (name == "b") return Pop(bold_);
      if (name == "color") return Pop(colors_);
      if (name == "size") return Pop(sizes_);
      return false;
    }
    if (name == "b" && !hasValue) {
      Flush();
      bold_.push_back(true);
      return true;
    }
    if (name == "br" && !hasValue) {
      Break();
      return true;
    }
    if (name == "color" && hasValue) {
      auto c = ParseColor(value);
      // A bad value refuses the tag before anything is flushed or pushed, so the caller can show
      // it as written.
      if (!c) return false;
      Flush();
      colors_.push_back(*c);
      return true;
    }
    if (name == "size" && hasValue) {
      auto s = ParseSize(value);
      if (!s) return false;
      Flush();
      sizes_.push_back(*s);
      return true;
    }
    if (name == "sprite" || name == "sprite index") {
      auto i = hasValue ? ParseIndex(value) : std::nullopt;
      if (!i) return false;
      Sprite(*i);
      return true;
    }
    return false;
  }
  void Flush() {
    if (pending_.empty()) return;
    RichTextRun r = Style();
    r.text = std::move(pending_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly before more text
    // is added.
    pending_.clear();
    // Joins neighbours of equal style: "a<b></b>b" ends as one run "ab". Sprites and breaks differ
    // in kind, so text is not joined to them.
    if (!runs.empty() && runs.back().SameStyle(r)) {
      runs.back().text += r.text;
    } else {
      runs.push_back(std::move(r));
    }
  }

 private:
  template <class T>
  bool Pop(std::vector<T>& stack) {
    // A stray closing tag is dropped rather than shown.
    Flush();
    // Closes the innermost open tag of this kind only; the other stacks are untouched, so tags may
    // overlap without being nested.
    if (!stack.empty()) stack.pop_back();
    return true;
  }
  RichTextRun Style() const {
    RichTextRun r;
    r.bold = !bold_.empty();
    if (!colors_.empty()) r.color = colors_.back();
    if (!sizes_.empty()) {
      // The innermost size replaces the outer ones and does not multiply with them: 50% inside 50%
      // is still 0.5 of the label's size.
      const SizeSpec& s = sizes_.back();
      r.sizeAbsolute = s.absolute;
      r.sizeScale = s.scale;
      r.sizeAdd = s.add;
    }
    return r;
  }

  std::string pending_;
  std::vector<bool> bold_;
  std::vector<Color> colors_;
  std::vector<SizeSpec> sizes_;
};

}  // namespace

// Each turn of the loop consumes the text up to a bracket, then either a lone "<" or a complete
// tag. With richText false no bracket is looked for, yet newlines still become break runs.
std::vector<RichTextRun> ParseRichText(std::string_view text, bool richText) {
  Parser p;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = richText ? text.find('<', i) : std::string_view::npos;
    if (open == std::string_view::npos) {
      p.Text(text.substr(i));
      break;
    }
    p.Text(text.substr(i, open - i));
    const size_t close = text.find('>', open + 1);
    const size_t nextOpen = text.find('<', open + 1);
    if (close == std::string_view::npos ||
        (nextOpen != std::string_view::npos && nextOpen < close)) {
      // A bracket that is never closed, or meets another "<" first, is literal. Scanning resumes
      // right after it, so in "a < <b>x" the first bracket is shown and <b> still works.
      p.Text("<");
      i = open + 1;
      continue;
    }
    const std::string_view body = text.substr(open + 1, close - open - 1);
    if (!p.Tag(body)) p.Text(text.substr(open, close - open + 1));
    i = close + 1;
  }
  // Text after the last tag is still pending here and would otherwise be lost.
  p.Flush();
  // A member is not moved implicitly on return, so without std::move the runs would be copied.
  return std::move(p.runs);
}

std::string PlainText(const std::vector<RichTextRun>& runs) {
  std::string out;
  for (const RichTextRun& r : runs) {
    switch (r.kind) {
      case RichTextRun::Kind::Text:
        out += r.text;
        break;
      case RichTextRun::Kind::Sprite:
        out += "\xEF\xBF\xBC";
        break;
      case RichTextRun::Kind::LineBreak:
        out += '\n';
        break;
    }
  }
  return out;
}

}  // namespace engine
