#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "platform/Time.h"

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLine cl;
  CLI::App app{"Pod Drop: fill the pod with balls and keep every ball below the line.", "poddrop"};
  app.add_flag("--headless", cl.headless, "Run without a window or audio device");
  app.add_option("--save-dir", cl.saveDir,
                 "Folder of the save file (default: ~/.local/share/poddrop)");
  app.add_option("--data", cl.dataDir, "Folder of the game's data files");
  app.add_option("--seed", cl.seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
  app.add_option("--frames", cl.frames, "Run this many frames of 1/60 s of game time, then quit")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--editor", cl.editor, "Run as in the editor");
  app.add_option("--scene", cl.scene, "Start in this scene instead of the boot scene");
  app.add_option("--screenshot", cl.screenshot, "Write a PNG of the last frame before quitting");
  app.add_option("--script", cl.script, "Run the actions of this file, one a line");
  app.add_option("--ads", cl.ads,
                 "Serve every rewarded video the same way: watch (watched to the end), close "
                 "(closed before the reward), fail-load, fail-show or none (no ad network)")
      ->check(CLI::IsMember({"watch", "close", "fail-load", "fail-show", "none"}));
  app.add_option("--dump-state", cl.dumpState,
                 "Write the game's state as JSON when the run ends (- for stdout)");
  app.add_option("--autoplay", cl.autoplay, "Let the bot play this many levels")
      ->check(CLI::PositiveNumber);
  app.set_version_flag("--version", std::string(engine::Application::version()));

  ParseResult result;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    result.exitCode = app.exit(e);
    return result;
  } catch (const CLI::CallForVersion& e) {
    result.exitCode = app.exit(e);
    return result;
  } catch (const CLI::ParseError& e) {
    std::cerr << "poddrop: " << e.what() << "\n\n" << app.help();
    result.exitCode = 2;
    return result;
  }
  cl.seedGiven = app.count("--seed") > 0;
  if (cl.headless && !cl.screenshot.empty()) {
    std::cerr << "poddrop: --screenshot needs a window; leave out --headless\n\n" << app.help();
    result.exitCode = 2;
    return result;
  }
  result.options = cl;
  return result;
}
