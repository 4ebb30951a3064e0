/*
 * Turns the program's arguments into a CommandLine, or into an exit code when the run should not
 * start. CLI11 matches the option names and checks the word choices, while numbers are taken as
 * raw text and read afterwards by a stricter parser, each against its own range. Parsing therefore
 * has to come first, then the numbers, then the one check that compares two options. The first bad
 * value ends the work with a message and the help text, and the caller tells the outcomes apart by
 * whether the options are filled.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <limits>

#include "platform/Time.h"

namespace {

// A whole number in plain decimal digits within [min, max]. CLI11 would read "010" as octal and
// "0x8" as hex, and clamp what does not fit; a seed or a frame count is written as a person
// reads it, so anything else is refused rather than guessed at.
bool ParseDecimal(const std::string& text, uint64_t min, uint64_t max, uint64_t& out) {
  // Twenty digits is the length of the largest 64-bit value, so a longer text cannot fit. Empty
  // text is refused here, which also catches a missing half such as the height in "540x".
  if (text.empty() || text.size() > 20) return false;
  // A lone "0" passes, as a seed or an inset may be zero; "007" does not.
  if (text.size() > 1 && text[0] == '0') return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, since unsigned overflow would wrap silently. With the value at
    // 1844674407370955161, a next digit of 5 gives exactly the 64-bit maximum and is accepted,
    // while 6 lowers the limit to 1844674407370955160 and is refused.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (value < min || value > max) return false;
  // Written on success only, so a refused text leaves the caller's value as it was.
  out = value;
  return true;
}

// A number as typed, with the inclusive range it must fall in. The name is what the error message
// shows, so it may also describe half of an option, such as "--window's width".
struct NumberOption {
  const char* name;
  std::string text;
  uint64_t min;
  uint64_t max;
};

std::string RangeMessage(const NumberOption& o) {
  return std::string(o.name) + " takes a whole number from " + std::to_string(o.min) + " to " +
         std::to_string(o.max) + ", in decimal digits without a sign or a leading zero; '" +
         o.text + "' is not one";
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  // Upper bound for values stored in an int, so that the casts from 64 bits further down lose
  // nothing.
  constexpr auto kIntMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
  NumberOption seed{"--seed", {}, 0, std::numeric_limits<uint64_t>::max()};
  NumberOption frames{"--frames", {}, 0, kIntMax};
  NumberOption autoplay{"--autoplay", {}, 1, kIntMax};
  NumberOption level{"--level", {}, 1, 1'000'000};
  // A notch or a home bar takes a strip of the screen, never a third of it.
  constexpr uint64_t kMaxInset = 600;

  // The options added below are bound by reference to cl and the local strings, which must stay
  // alive until parse has filled them.
  CLI::App app{"Pod Drop: fill the pod with balls and keep every ball below the line.", "poddrop"};
  app.add_flag("--headless", cl.headless, "Run without a window or audio device");
  app.add_option("--save-dir", cl.saveDir,
                 "Folder of the save file (default: ~/.local/share/poddrop)");
  app.add_option("--data", cl.dataDir, "Folder of the game's data files");
  app.add_option("--seed", seed.text, "Seed of the random generator (0 to 18446744073709551615)")
      ->type_name("N");
  app.add_option("--frames", frames.text, "Run this many frames of 1/60 s of game time, then quit")
      ->type_name("N");
  app.add_flag("--editor", cl.editor, "Run as in the editor");
  app.add_option("--scene", cl.scene, "Start in this scene instead of the boot scene");
  app.add_option("--screenshot", cl.screenshot, "Write a PNG of the last frame before quitting");
  app.add_option("--script", cl.script, "Run the actions of this file, one a line");
  // An option left out keeps its field untouched, so an empty string here means "not given" and
  // differs from "none". The IsMember check runs inside parse, so an unknown word ends as a parse
  // error.
  app.add_option("--ads", cl.ads,
                 "Serve every rewarded video the same way: watch (watched to the end), close "
                 "(closed before the reward), fail-load, fail-show or none (no ad network)")
      ->check(CLI::IsMember({"watch", "close", "fail-load", "fail-show", "none"}));
  app.add_option("--consent", cl.consent,
                 "Whether analytics and ad attribution are allowed: ask (the popup asks on the "
                 "first start), accept or decline (for this run, not stored); default ask in a "
                 "window, accept in a headless, scripted or bot run")
      ->check(CLI::IsMember({"ask", "accept", "decline"}));
  app.add_option("--dump-state", cl.dumpState,
                 "Write the game's state as JSON when the run ends (- for stdout)");
  app.add_option("--autoplay", autoplay.text, "Let the bot play this many levels")->type_name("N");
  // Holds the default word, so the comparison after parsing works whether or not the option was
  // given.
  std::string offers = "decline";
  app.add_option("--offers", offers,
                 "Whether the bot takes or closes the skin offers (default decline)")
      ->check(CLI::IsMember({"accept", "decline"}));
  std::string challenges = "skip";
  app.add_option("--challenges", challenges,
                 "Whether the bot plays the challenges offered between levels or puts them off "
                 "(default skip)")
      ->check(CLI::IsMember({"play", "skip"}));
  std::string window;
  app.add_option("--window", window, "Size of the window in pixels (default 540x960)")
      ->type_name("WIDTHxHEIGHT");
  std::string safeArea;
  app.add_option("--safe-area", safeArea,
                 "Keep the HUD and popups clear of this much of the screen's top and bottom, in "
                 "canvas units (a notch and a home bar), e.g. 132,0")
      ->type_name("TOP,BOTTOM");
  app.add_option("--level", level.text, "Open this level (from 1) instead of the saved one")
      ->type_name("N");
  app.add_option("--quality", cl.quality,
                 "Drawing quality: auto (adapts to the frame times, the default), high or low")
      ->check(CLI::IsMember({"auto", "high", "low"}));
  app.add_option("--log-level", cl.logLevel,
                 "The least severe log lines written: debug (also every step the code traces), "
                 "info (the default), warning or error")
      ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
  app.set_version_flag("--version", std::string(engine::Application::version()));

  ParseResult result;
  // Leaves the options empty, which marks the result as a refusal, and sends both the reason and
  // the help to stderr, keeping stdout free.
  const auto refuse = [&](const std::string& why) {
    std::cerr << "poddrop: " << why << "\n\n" << app.help();
    result.exitCode = 2;
    return result;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must stand before the general one, or --help would exit with 2. Here exit prints the text
    // and returns 0.
    result.exitCode = app.exit(e);
    return result;
  } catch (const CLI::CallForVersion& e) {
    result.exitCode = app.exit(e);
    return result;
  } catch (const CLI::ParseError& e) {
    return refuse(e.what());
  }

  uint64_t value = 0;
  // Zero is a valid seed, so the value alone cannot show whether one was asked for; without one
  // the game draws a random seed.
  cl.seedGiven = app.count("--seed") > 0;
  if (cl.seedGiven) {
    if (!ParseDecimal(seed.text, seed.min, seed.max, value)) return refuse(RangeMessage(seed));
    cl.seed = value;
  }
  // Parsed only when given: the empty text of an absent option would be refused, and the field has
  // to keep its -1 for "run until quit". An explicit 0 is a valid count.
  if (app.count("--frames") > 0) {
    if (!ParseDecimal(frames.text, frames.min, frames.max, value))
      return refuse(RangeMessage(frames));
    cl.frames = static_cast<int>(value);
  }
  if (app.count("--autoplay") > 0) {
    if (!ParseDecimal(autoplay.text, autoplay.min, autoplay.max, value))
      return refuse(RangeMessage(autoplay));
    cl.autoplay = static_cast<int>(value);
  }
  // Counted from 1, which leaves the field's default of 0 free to mean the saved level.
  if (app.count("--level") > 0) {
    if (!ParseDecimal(level.text, level.min, level.max, value)) return refuse(RangeMessage(level));
    cl.level = static_cast<int>(value);
  }
  cl.acceptOffers = offers == "accept";
  cl.playChallenges = challenges == "play";
  if (app.count("--window") > 0) {
    // Splits at the first 'x': "540x1170" gives 540 and 1170, while "540x1170x2" leaves "1170x2"
    // as the height, which the digit check refuses.
    const size_t x = window.find('x');
    NumberOption width{"--window's width", x == std::string::npos ? window : window.substr(0, x),
                       64, 8192};
    NumberOption height{"--window's height",
                        x == std::string::npos ? std::string() : window.substr(x + 1), 64, 8192};
    // Comes before either half is parsed, so a text without an 'x' is answered with the expected
    // form rather than a complaint about its width.
    if (x == std::string::npos)
      return refuse("--window takes WIDTHxHEIGHT in pixels, e.g. 540x1170; '" + window +
                    "' is not that");
    if (!ParseDecimal(width.text, width.min, width.max, value)) return refuse(RangeMessage(width));
    cl.windowWidth = static_cast<int>(value);
    if (!ParseDecimal(height.text, height.min, height.max, value))
      return refuse(RangeMessage(height));
    cl.windowHeight = static_cast<int>(value);
  }
  if (app.count("--safe-area") > 0) {
    const size_t comma = safeArea.find(',');
    if (comma == std::string::npos)
      return refuse("--safe-area takes TOP,BOTTOM in canvas units, e.g. 132,0; '" + safeArea +
                    "' is not that");
    NumberOption top{"--safe-area's top", safeArea.substr(0, comma), 0, kMaxInset};
    NumberOption bottom{"--safe-area's bottom", safeArea.substr(comma + 1), 0, kMaxInset};
    // For "132,0" the top is 132 and the bottom 0. A space after the comma is refused, since only
    // digits pass.
    if (!ParseDecimal(top.text, top.min, top.max, value)) return refuse(RangeMessage(top));
    cl.safeAreaTop = static_cast<int>(value);
    if (!ParseDecimal(bottom.text, bottom.min, bottom.max, value))
      return refuse(RangeMessage(bottom));
    cl.safeAreaBottom = static_cast<int>(value);
    // Set once both halves are accepted; the game then uses these insets in place of the ones it
    // would otherwise feed in each frame.
    cl.safeAreaGiven = true;
  }
  if (cl.headless && !cl.screenshot.empty())
    return refuse("--screenshot needs a window; leave out --headless");
  // The only place the options are filled, so each earlier return leaves them empty and the exit
  // code decides.
  result.options = cl;
  return result;
}
