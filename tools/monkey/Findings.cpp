/*
 * Writes down what went wrong in a run, so that a person can read it and play it again.
 * ReportFindings makes one folder per session seed, with the run's start save, its actions as a
 * script, a shell script that replays them, the output of the session's runs and a report, then
 * prints either a full account or one line per violation. WriteActions is shared with the driver,
 * which uses it for its own replays.
 */
#include "tools/monkey/Findings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/monkey/SaveRead.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {

const char* EndingName(Ending how) {
  switch (how) {
    case Ending::Quit:
      return "quit";
    case Ending::Killed:
      return "was killed";
    case Ending::Crashed:
      return "crashed";
    case Ending::Hung:
      return "hung";
  }
  return "";
}

// The end of a run's script: a run that did not quit by itself quits here in the replay, so
// that the replay ends (a kill's moment inside a frame cannot be played again).
std::string Ending_(const Finding& f) {
  char text[200];
  // A crash at frame 241 and 4.02 s gives "# the game crashed here: frame 241, 4.02 s of game
  // time" and then a line "quit"; a run that quit by itself gets only the first line.
  std::snprintf(text, sizeof text, "# the game %s here: frame %lld, %.2f s of game time%s%s",
                EndingName(f.how), static_cast<long long>(f.frame), f.time,
                f.how == Ending::Killed && f.insideCommit ? ", while a commit was under way" : "",
                f.how == Ending::Quit ? "" : "\nquit");
  return text;
}

}  // namespace

void WriteActions(const std::string& file, const std::vector<std::string>& actions,
                  const std::string& ending) {
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& a : actions) out << a << "\n";
  if (!ending.empty()) out << ending << "\n";
}

void ReportFindings(const std::string& findingsDir, const Finding& f,
                    const std::vector<Violation>& found, bool full) {
  const RunPlan& run = f.plan.runs[f.run];
  const fs::path dir = fs::path(findingsDir) / ("session-" + std::to_string(f.plan.seed));
  std::error_code ec;
  // A folder left by an earlier report on the same seed is replaced whole.
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "start", ec);
  CopySave(f.runStart, (dir / "start").string());
  WriteActions((dir / "actions.txt").string(), f.actions, Ending_(f));

  const std::string where =
      "session " + std::to_string(f.plan.seed) + " (ads " + f.plan.ads + ", start " +
      StartName(f.plan.start) + (f.startSaid.empty() ? "" : ": " + f.startSaid) + "), run " +
      std::to_string(f.run + 1) + " of " + std::to_string(f.plan.runs.size()) + " (game seed " +
      std::to_string(run.gameSeed) + ")";
  const std::string replay = "GAME=build/poddrop sh " + (dir / "replay.sh").string();
  {
    std::ofstream sh(dir / "replay.sh", std::ios::trunc);
    // The message cp prints for an empty start folder is hidden and the script goes on, so a run
    // that began without a save can be replayed too.
    sh << "#!/bin/sh\n"
       << "# " << where << "\n";
    for (const Violation& v : found)
      sh << "# " << v.kind << ": " << v.message.substr(0, 300) << "\n";
    sh << "# Plays the run again from the save it started on, with the game program in $GAME.\n"
       << "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
       << "save=$(mktemp -d)\n"
       << "echo \"replay: the save and the state dump go to $save\" >&2\n"
       << "cp \"$here\"/start/* \"$save\"/ 2>/dev/null\n"
       << "exec \"${GAME:-build/poddrop}\" --headless --seed " << run.gameSeed;
    for (const std::string& a : AdsArguments(f.plan.ads)) sh << " " << a;
    // The data path is made absolute so that it does not depend on where the script is started,
    // and "$@" comes last so that arguments given to replay.sh reach the game.
    sh << " --data \"" << fs::absolute(f.dataDir).string()
       << "\" --save-dir \"$save\" --script \"$here/actions.txt\" --dump-state "
          "\"$save/state.json\" \"$@\"\n";
  }
  fs::permissions(dir / "replay.sh", fs::perms::owner_exec | fs::perms::group_exec,
                  fs::perm_options::add, ec);
  // Every run of the session so far gets a log, not just the failing one, because its save came
  // from the earlier ones. Names count from 1 as in `where`: index 0 becomes run-1.log.
  for (size_t i = 0; i < f.transcripts.size(); ++i) {
    std::ofstream((dir / ("run-" + std::to_string(i + 1) + ".log")).string(), std::ios::trunc)
        << f.transcripts[i];
  }
  std::ofstream report(dir / "report.txt", std::ios::trunc);
  for (const Violation& v : found) report << v.kind << ": " << v.message << "\n";
  if (!full) {
    for (const Violation& v : found) {
      std::printf("VIOLATION %s: %s (session %llu, replay: %s)\n", v.kind.c_str(),
                  v.message.c_str(), static_cast<unsigned long long>(f.plan.seed), replay.c_str());
    }
    std::fflush(stdout);
    report << "in " << where << "\n";
    return;
  }
  for (const Violation& v : found)
    std::printf("VIOLATION %s: %s\n", v.kind.c_str(), v.message.c_str());
  std::printf(
      "  in %s; the run %s at frame %lld (%.2f s of game time)\n  replay: %s\n  actions (%zu):\n",
      where.c_str(), EndingName(f.how), static_cast<long long>(f.frame), f.time, replay.c_str(),
      f.actions.size());
  for (const std::string& a : f.actions) std::printf("    %s\n", a.c_str());
  // The printed list ends the same way as actions.txt, so either can serve as the script.
  std::printf("    %s\n", Ending_(f).c_str());
  std::fflush(stdout);
  report << "in " << where << "\n";
}

}  // namespace monkey
