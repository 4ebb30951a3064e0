#include "tests/fuzz/Mutator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Numbers at the edges of what the game's types hold, and just past them: the sizes, counts and
// times of the faults found so far (a scale of 1e7, a time of 1.8e19) among them.
const std::array<Json, 24> kNumbers = {
    Json(0),
    Json(-1),
    Json(1),
    Json(0.5),
    Json(-0.5),
    Json(1e-30),
    Json(-1e-30),
    Json(1000),
    Json(100000),
    Json(1e7),
    Json(-1e7),
    Json(2147483647),
    Json(-2147483647 - 1),
    Json(int64_t{4294967296}),
    Json(1.8e19),
    Json(1e19),
    Json(-1e19),
    Json(int64_t{9223372036854775807}),
    Json(uint64_t{18446744073709551615u}),
    Json(1e38),
    Json(3e38),
    Json(-3e38),
    Json(1e300),
    Json(-1e300),
};

// Values of every other type, for a field that expects one kind of value and gets another.
Json OtherValue(size_t pick) {
  switch (pick % 11) {
    case 0:
      return 5;
    case 1:
      return "x";
    case 2:
      return "";
    case 3:
      return true;
    case 4:
      return nullptr;
    case 5:
      return Json::array();
    case 6:
      return Json::object();
    case 7:
      return Json::array({1e7, 0.22, 1.5});
    case 8:
      return Json::object({{"type", 5}});
    case 9:
      return Json::array({"x", nullptr, 3});
    default:
      return -2.5;
  }
}

// Names of things that are not there, paths that leave the data folder, text no name has.
const std::array<const char*, 9> kStrings = {
    "", "Fuzz", "Nope", "pods/Nope", "../../../etc/passwd", "#zzzzzz", "#ff", "Ball9", "\x01\x7f",
};

struct Site {
  Json* node;
  Json* parent;
  std::string key;  // in an object parent
  size_t index;     // in an array parent
  std::string path;
};

void Collect(Json& node, Json* parent, const std::string& key, size_t index,
             const std::string& path, std::vector<Site>& out) {
  out.push_back({&node, parent, key, index, path.empty() ? "/" : path});
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it)
      Collect(*it, &node, it.key(), 0, path + "/" + it.key(), out);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i)
      Collect(node[i], &node, "", i, path + "/" + std::to_string(i), out);
  }
}

void CollectStrings(const Json& node, std::vector<std::string>& out) {
  if (node.is_string()) out.push_back(node.get<std::string>());
  if (node.is_structured()) {
    for (const Json& child : node) CollectStrings(child, out);
  }
}

// Whether the text is JSON that the recursive walks here can take: a corpus file nested
// thousands deep is changed as text.
bool IsShallowJson(const std::string& text) {
  bool deep = false;
  const Json parsed = Json::parse(
      text,
      [&](int depth, Json::parse_event_t, Json&) {
        deep = deep || depth > 200;
        return !deep;
      },
      false);
  return !deep && !parsed.is_discarded();
}

}  // namespace

std::string Mutator::Mutate(std::string_view input, std::string* what) {
  std::string text(input);
  // Most of a JSON file's changes keep its syntax, so that they reach the readers of its
  // values; the rest break it somewhere.
  if (IsShallowJson(text) && !OneIn(8)) return MutateJson(text, what);
  const bool binary = std::memchr(text.data(), '\0', text.size()) != nullptr;
  if (binary || OneIn(4)) return MutateBytes(std::move(text), what);
  return MutateText(std::move(text), what);
}

std::string Mutator::MutateJson(std::string_view input, std::string* what) {
  Json root = Json::parse(input);
  std::vector<std::string> strings;
  CollectStrings(root, strings);
  std::string done;
  // Mostly one change, so that most inputs get past the checks of the fields left alone.
  const size_t changes = OneIn(10) ? 3 : OneIn(3) ? 2 : 1;
  for (size_t c = 0; c < changes; ++c) {
    std::vector<Site> sites;
    Collect(root, nullptr, "", 0, "", sites);
    std::vector<size_t> numbers;
    for (size_t i = 0; i < sites.size(); ++i) {
      if (sites[i].node->is_number()) numbers.push_back(i);
    }
    // Numbers carry the sizes, counts and times: most changes give one of them a value of its
    // own kind (a whole number stays whole) that the data would not hold.
    if (!numbers.empty() && !OneIn(3)) {
      const Site& site = sites[numbers[Below(numbers.size())]];
      Json& node = *site.node;
      std::string change;
      if (OneIn(3) && !node.is_number_integer()) {
        static const double kFactors[] = {1000, 1e6, 1e-3, -1, 0, 1e7};
        const double k = kFactors[Below(6)];
        node = node.get<double>() * k;
        change = "multiplied by " + Json(k).dump();
      } else {
        Json n = kNumbers[Below(kNumbers.size())];
        while (node.is_number_integer() && !n.is_number_integer())
          n = kNumbers[Below(kNumbers.size())];
        change = "set to " + n.dump();
        node = std::move(n);
      }
      done += (done.empty() ? "" : "; ") + site.path + " " + change;
      continue;
    }
    const Site& site = sites[Below(sites.size())];
    Json& node = *site.node;
    std::string change;
    switch (Below(9)) {
      case 0:
      case 1:
      case 3: {
        const Json& n = kNumbers[Below(kNumbers.size())];
        change = "set to " + n.dump();
        node = n;
        break;
      }
      case 2: {
        Json v = OtherValue(Below(11));
        change = "set to " + v.dump();
        node = std::move(v);
        break;
      }
      case 4: {
        if (!site.parent) {
          node = Json::object();
          change = "emptied";
        } else if (site.parent->is_object()) {
          site.parent->erase(site.key);
          change = "removed";
        } else {
          site.parent->erase(site.index);
          change = "removed";
        }
        break;
      }
      case 5: {
        if (site.parent && site.parent->is_array()) {
          const size_t copies = 1 + Below(OneIn(4) ? 400 : 8);
          const Json copy = node;
          for (size_t k = 0; k < copies; ++k) site.parent->push_back(copy);
          change = "copied " + std::to_string(copies) + " more times";
        } else if (node.is_structured()) {
          node = node.is_array() ? Json::array() : Json::object();
          change = "emptied";
        } else {
          node = nullptr;
          change = "set to null";
        }
        break;
      }
      case 6: {
        std::string s = !strings.empty() && OneIn(2)
                            ? strings[Below(strings.size())]
                            : std::string(kStrings[Below(kStrings.size())]);
        if (OneIn(16)) s.assign(5000, 'x');
        change = "set to the text \"" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "\"";
        node = std::move(s);
        break;
      }
      case 7: {
        // Another part of the same file in its place: a field gets a value that is well formed
        // for some other field.
        const Site& other = sites[Below(sites.size())];
        Json copy = *other.node;
        if (copy.dump().size() > 20000) copy = nullptr;
        change = "replaced by the value at " + other.path;
        node = std::move(copy);
        break;
      }
      default: {
        if (node.is_object()) {
          node["fuzz"] = 1;
          change = "given an unknown field";
        } else if (node.is_array()) {
          node.push_back(OtherValue(Below(11)));
          change = "given one more entry";
        } else {
          node = kNumbers[Below(kNumbers.size())];
          change = "set to " + node.dump();
        }
        break;
      }
    }
    done += (done.empty() ? "" : "; ") + site.path + " " + change;
  }
  *what = done;
  return root.dump(1);
}

std::string Mutator::MutateText(std::string text, std::string* what) {
  // Cells of the save's text form and tokens of scripts: numbers the stored types cannot hold,
  // types that do not match, the text of a number where a number belongs.
  static const std::array<const char*, 16> kTokens = {"i:9223372036854775807",
                                                      "i:-9223372036854775808",
                                                      "r:1e308",
                                                      "r:-1e308",
                                                      "r:1.8e19",
                                                      "t:1e19",
                                                      "t:nan",
                                                      "t:inf",
                                                      "t:-1e400",
                                                      "NULL",
                                                      "x:00ff",
                                                      "t:int",
                                                      "t:float",
                                                      "t:string",
                                                      "1e19",
                                                      "-2147483648"};
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string done;
  const size_t changes = 1 + Below(3);
  for (size_t c = 0; c < changes && !lines.empty(); ++c) {
    const size_t at = Below(lines.size());
    std::string& line = lines[at];
    const std::string where = "line " + std::to_string(at + 1);
    switch (Below(5)) {
      case 0: {
        // One cell or word of the line, split at tabs and spaces.
        std::vector<std::pair<size_t, size_t>> cells;
        size_t s = 0;
        for (size_t i = 0; i <= line.size(); ++i) {
          if (i == line.size() || line[i] == '\t' || line[i] == ' ') {
            if (i > s) cells.emplace_back(s, i - s);
            s = i + 1;
          }
        }
        const std::string token = kTokens[Below(kTokens.size())];
        if (cells.empty()) {
          line = token;
        } else {
          const auto [from, length] = cells[Below(cells.size())];
          line.replace(from, length, token);
        }
        done += (done.empty() ? "" : "; ") + where + ": a cell set to " + token;
        break;
      }
      case 1: {
        const size_t copies = 1 + Below(OneIn(4) ? 300 : 4);
        const std::string copy = line;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), copies, copy);
        done += (done.empty() ? "" : "; ") + where + " copied " + std::to_string(copies) + " times";
        break;
      }
      case 2:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        done += (done.empty() ? "" : "; ") + where + " removed";
        break;
      case 3: {
        const size_t other = Below(lines.size());
        std::swap(lines[at], lines[other]);
        done +=
            (done.empty() ? "" : "; ") + where + " swapped with line " + std::to_string(other + 1);
        break;
      }
      default: {
        // A run of digits, say a number inside an SVG path or a cell, made huge or negative.
        size_t d = line.find_first_of("0123456789");
        if (d == std::string::npos) {
          line += " 1e19";
        } else {
          size_t e = d;
          while (e < line.size() &&
                 (std::isdigit(static_cast<unsigned char>(line[e])) || line[e] == '.'))
            ++e;
          static const char* kDigits[] = {"99999999999999999999", "1e38", "-1", "0", "1e-45"};
          line.replace(d, e - d, kDigits[Below(5)]);
        }
        done += (done.empty() ? "" : "; ") + where + ": a number changed";
        break;
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  *what = done.empty() ? "left as it was" : done;
  return out;
}

std::string Mutator::MutateBytes(std::string bytes, std::string* what) {
  std::string done;
  const size_t changes = 1 + Below(4);
  for (size_t c = 0; c < changes; ++c) {
    switch (Below(4)) {
      case 0: {
        const size_t at = Below(bytes.size() + 1);
        bytes.resize(at);
        done += (done.empty() ? "" : "; ") + std::string("cut at byte ") + std::to_string(at);
        break;
      }
      case 1: {
        if (bytes.empty()) break;
        const size_t at = Below(bytes.size());
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
        done +=
            (done.empty() ? "" : "; ") + std::string("a bit flipped at byte ") + std::to_string(at);
        break;
      }
      case 2: {
        // A 32-bit field of a header (a wave file's sizes and rates sit in its first 44 bytes).
        if (bytes.size() < 4) break;
        const size_t at = Below(std::min<size_t>(bytes.size() - 3, 64));
        static const uint32_t kWords[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000};
        const uint32_t word = kWords[Below(6)];
        std::memcpy(&bytes[at], &word, 4);
        done += (done.empty() ? "" : "; ") + std::string("the word at byte ") + std::to_string(at) +
                " set to " + std::to_string(word);
        break;
      }
      default: {
        const size_t at = Below(bytes.size() + 1);
        const size_t count = 1 + Below(64);
        std::string noise;
        for (size_t i = 0; i < count; ++i) noise += static_cast<char>(Below(256));
        bytes.insert(at, noise);
        done += (done.empty() ? "" : "; ") + std::to_string(count) + " bytes put in at " +
                std::to_string(at);
        break;
      }
    }
  }
  *what = done.empty() ? "left as it was" : done;
  return bytes;
}
