#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the player or a test asked for on the command line.
struct CommandLine {
  bool headless = false;
  std::string saveDir;  // empty: the platform's data folder
  std::string dataDir;  // empty: the data folder next to the program or in the source tree
  uint64_t seed = 0;
  bool seedGiven = false;
  int frames = -1;  // -1: run until quit
  bool editor = false;
  std::string scene;  // empty: the boot scene
  std::string screenshot;
  std::string script;
  std::string dumpState;
  int autoplay = 0;
  // How the ad network's stand-in serves videos; empty: as data/services.json sets.
  std::string ads;
  // How the run answers the analytics consent question: "ask", "accept" or "decline"; empty:
  // ask when a person plays in a window, accept in a headless, scripted or bot run.
  std::string consent;
  // Whether the bot takes the skin offers between levels (for a video) or closes them.
  bool acceptOffers = false;
  // Whether the bot plays the challenges offered between levels or puts them off.
  bool playChallenges = false;
  // The window's size in pixels (--window WIDTHxHEIGHT), e.g. 540x1170 for a 9:19.5 phone.
  int windowWidth = 540;
  int windowHeight = 960;
  // The level to open, counted from 1 as the game shows it; 0: the saved one.
  int level = 0;
  // The bands of the screen a notch and a home bar cover (--safe-area TOP,BOTTOM), in canvas
  // units; unset: not known.
  bool safeAreaGiven = false;
  int safeAreaTop = 0;
  int safeAreaBottom = 0;
  // The renderer's quality: "auto" (adapting to the frame times), "high" or "low".
  std::string quality = "auto";
  // The least severe log lines written: "debug", "info", "warning" or "error".
  std::string logLevel = "info";
};

struct ParseResult {
  std::optional<CommandLine> options;
  int exitCode = 0;  // when options is empty: 0 after --help/--version, 2 after a bad argument
};

ParseResult ParseCommandLine(int argc, const char* const* argv);
