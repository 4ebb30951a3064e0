// The monkey: a random player that cannot be allowed to break the game. Each session plays one
// save in one ad mode through several runs of the game, each run a process of its own that is
// killed with SIGKILL at a random moment (at start-up, after some frames, inside a commit) or
// quits when its time is up, and the next run starts on what the kill left. Everything the
// game does is checked as it happens; each violation is printed with the session's seed and
// the actions that replay it.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "tools/monkey/ChildRun.h"
#include "tools/monkey/Driver.h"

namespace fs = std::filesystem;

namespace {

void PrintFigures(const monkey::Figures& f) {
  int kills = 0;
  for (const auto& [why, n] : f.kills) kills += n;
  std::printf(
      "monkey: %d sessions, %d runs of the game, %ld actions, %ld frames (%.0f s of game time), "
      "%d kills",
      f.sessions, f.runs, f.actions, f.frames, f.gameSeconds, kills);
  const char* sep = " (";
  for (const auto& [why, n] : f.kills) {
    std::printf("%s%d %s", sep, n, why.c_str());
    sep = ", ";
  }
  std::printf(
      "%s; %d of them sent while a commit was under way, %d fell between a payment's commit "
      "and its log line), "
      "%d runs replayed, in %.1f s of wall time\n",
      kills ? "" : " (", f.killsInsideCommit, f.killsBeforeLedger, f.replayed, f.wallSeconds);
  std::printf("monkey: reached");
  sep = " ";
  for (const auto& [what, n] : f.reached) {
    std::printf("%s%s %d", sep, what.c_str(), n);
    sep = ", ";
  }
  std::printf("\n");
  std::printf("monkey: %d violations in %d sessions", f.Violations(), f.violatedSessions);
  sep = ": ";
  for (const auto& [kind, n] : f.violations) {
    std::printf("%s%s %d", sep, kind.c_str(), n);
    sep = ", ";
  }
  if (!f.ignored.empty()) {
    std::printf("; ignored as asked");
    sep = ": ";
    for (const auto& [kind, n] : f.ignored) {
      std::printf("%s%s %d", sep, kind.c_str(), n);
      sep = ", ";
    }
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays the game at random, kills it at random, and checks that nothing breaks"};
  monkey::DriverOptions o;
  o.dataDir = POD_DATA_DIR;
  o.findingsDir = "monkey-findings";
  bool child = false;
  monkey::ChildOptions c;
  app.add_option("--data", o.dataDir, "the game's data folder")->check(CLI::ExistingDirectory);
  app.add_option("--sessions", o.sessions, "how many sessions to play")
      ->check(CLI::Range(1, 10000000));
  app.add_option("--seed", o.firstSeed, "the first session's seed; the others follow it");
  app.add_option("--jobs", o.jobs, "games played side by side")->check(CLI::Range(1, 256));
  app.add_option("--scale", o.scale, "scales every run's game time (0.2 for a short form)")
      ->check(CLI::Range(0.01, 100.0));
  app.add_option("--hang-seconds", o.hangSeconds,
                 "wall time without a sign of life that makes a hang")
      ->check(CLI::Range(1.0, 3600.0));
  app.add_option("--findings", o.findingsDir, "where each broken session's replay goes");
  app.add_option("--work", o.workDir, "a folder for the sessions' saves (a fresh one by default)");
  app.add_option("--replay-with", o.replayGame,
                 "the game program: replay runs through its --script and compare their saves")
      ->check(CLI::ExistingFile);
  app.add_option("--replays", o.replays, "how many runs to replay that way")
      ->check(CLI::Range(0, 1000000));
  app.add_flag("--verbose", o.verbose, "a line per session");
  app.add_option(
         "--full-reports", o.fullReports,
         "sessions of each kind of violation printed with their actions; the rest get a line")
      ->check(CLI::Range(0, 1000000));
  app.add_option("--ignore", o.ignore,
                 "kinds of violation only to count (a known fault being fixed)")
      ->delimiter(',');
  // One game, run by the monkey in a process of its own.
  app.add_flag("--child", child)->group("");
  app.add_option("--save-dir", c.saveDir)->group("");
  app.add_option("--game-seed", c.gameSeed)->group("");
  app.add_option("--player-seed", c.playerSeed)->group("");
  app.add_option("--ads", c.ads)->group("");
  app.add_option("--seconds", c.seconds)->group("");
  app.add_option("--fault", c.fault)->group("");
  // For the monkey's own tests: every game plants this fault (crash, hang, unlogged).
  app.add_option("--child-fault", o.childFault)->group("");
  // scripts/monkey passes its defaults first: a later value of the same option wins.
  for (CLI::Option* option : app.get_options()) {
    if (option->get_name() != "--ignore" && option->get_type_size() == 1)
      option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  CLI11_PARSE(app, argc, argv);

  if (child) {
    c.dataDir = o.dataDir;
    return monkey::RunChild(c);
  }
  engine::Log::SetEcho(false);
  std::error_code ec;
  o.self = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    std::fprintf(stderr, "monkey: cannot find its own program: %s\n", ec.message().c_str());
    return 2;
  }
  const bool ownWork = o.workDir.empty();
  if (ownWork)
    o.workDir =
        (fs::temp_directory_path() / ("poddrop-monkey-" + std::to_string(getpid()))).string();
  signal(SIGPIPE, SIG_IGN);
  monkey::Figures figures;
  try {
    figures = monkey::RunSessions(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "monkey: %s\n", e.what());
    if (ownWork) fs::remove_all(o.workDir, ec);
    return 2;
  }
  if (ownWork) fs::remove_all(o.workDir, ec);
  PrintFigures(figures);
  return figures.Violations() == 0 ? 0 : 1;
}
