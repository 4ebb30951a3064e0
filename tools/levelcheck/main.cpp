// The level checker. It plays every level of both level lists headless, many games side by
// side, and measures how hard each one is:
//  - the patient player (one ball at a time, waiting for the pile to rest, the kind picked by
//    a strategy) has to win it within three attempts; how far below the line its pile ends is
//    the level's slack, in diameters of the level's largest ball;
//  - the careless player (every ball in a random order as fast as the spawners take taps, no
//    restart) plays it once per seed; the share of its runs that do not win is the level's
//    difficulty.
// It prints the table and fails when a level breaks the difficulty curve. A level that breaks
// it is a content fault: the level needs mending, not this check.
// Then the patient player plays every challenge of the catalogue against its clock: it has to
// win each with a fifth of the time to spare, since players are slower than it is.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "challenges/ChallengeManager.h"
#include "game/GameStart.h"
#include "levelplay/LevelFit.h"
#include "levelplay/LevelTable.h"
#include "levelplay/SpawnLevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "tools/levelcheck/Curve.h"
#include "tools/levelcheck/JobPool.h"
#include "tools/levelcheck/LevelRun.h"

namespace {

struct Options {
  std::string dataDir;
  unsigned seeds = 20;
  unsigned jobs = 0;
  std::string levels;  // empty: all
  bool curve = true;
  // One game, for a child process.
  int play = -1;
  std::string player = "patient";
  uint64_t seed = 1;
  bool survey = false;
  int strategy = -1;
  int challenge = -1;
  bool challenges = true;
};

// A challenge's patient game may use at most this share of its time.
constexpr double kChallengeShare = 0.8;

struct ChallengeStats {
  int index = 0;  // in the catalogue
  int id = 0;
  int levelToUnlock = 0;
  float limit = 0;
  // Why the challenge's level cannot be won, when its data makes it so.
  std::string unwinnable;
  bool played = false;
  PlayResult result;
};

// Level numbers from "1,4-6,10": 1-based, in play order.
bool ParseLevels(const std::string& text, int total, std::set<int>& out, std::string& error) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    int a = 0;
    int b = 0;
    char dash = 0;
    std::stringstream p(part);
    if (!(p >> a)) {
      error = "'" + part + "' is not a level number";
      return false;
    }
    b = a;
    if (p >> dash && (dash != '-' || !(p >> b))) {
      error = "'" + part + "' is not a level or a range of levels";
      return false;
    }
    if (a < 1 || b > total || a > b) {
      error = "'" + part + "' is outside levels 1 to " + std::to_string(total);
      return false;
    }
    for (int l = a; l <= b; ++l) out.insert(l);
  }
  return true;
}

int PlayOne(const Options& o) {
  try {
    PlaySetup setup;
    setup.kind = o.player == "careless" ? PlayerKind::Careless : PlayerKind::Patient;
    setup.seed = o.seed;
    setup.survey = o.survey;
    setup.strategy = o.strategy;
    setup.challenge = o.challenge;
    const PlayResult r = PlayLevel(o.dataDir, o.play, setup);
    std::printf("result %d %d %.4f %.2f %.4f %.4f %d\n", r.won ? 1 : 0, r.attempts, r.slack,
                r.seconds, r.top, r.line, r.secondsLeft);
    return 0;
  } catch (const std::exception& e) {
    std::printf("levelcheck: level %d: %s\n", o.play + 1, e.what());
    return 1;
  }
}

bool ParseResult(const std::string& output, PlayResult& r) {
  const size_t at = output.rfind("result ");
  if (at == std::string::npos) return false;
  int won = 0;
  if (std::sscanf(output.c_str() + at, "result %d %d %f %lf %f %f %d", &won, &r.attempts, &r.slack,
                  &r.seconds, &r.top, &r.line, &r.secondsLeft) != 7)
    return false;
  r.won = won != 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Plays every level with a patient and a careless player and checks the curve"};
  app.add_option("data", o.dataDir, "the game's data folder")->required();
  app.add_option("--seeds", o.seeds, "careless runs per level (default 20)");
  app.add_option("--jobs", o.jobs, "games run side by side (default: one per core)");
  app.add_option("--levels", o.levels, "only these levels, e.g. 1,4-6 (1-based, in play order)");
  app.add_flag("!--no-curve", o.curve, "print the table without enforcing the curve");
  app.add_option("--play", o.play, "play this one level (0-based) and print its result")->group("");
  app.add_option("--player", o.player, "patient or careless")->group("");
  app.add_option("--seed", o.seed, "seed of that game")->group("");
  app.add_flag("--survey", o.survey, "without the line, print where the pile ends")->group("");
  app.add_option("--strategy", o.strategy, "the patient player's strategy (0-2)")->group("");
  app.add_option("--challenge", o.challenge, "play this challenge (catalogue index)")->group("");
  app.add_flag("!--no-challenges", o.challenges, "leave the challenges out");
  CLI11_PARSE(app, argc, argv);

  engine::Log::SetEcho(false);
  if (o.play >= 0) return PlayOne(o);

  std::vector<LevelStats> levels;
  std::vector<ChallengeStats> challenges;
  try {
    engine::EngineOptions options;
    options.dataDir = o.dataDir;
    engine::Engine e(options);
    StartHeadlessGame(e);
    // The check the game runs at start-up, over every scene and template: a fault in the data
    // is named once here instead of once by every game played.
    e.CheckData();
    for (const char* list : {"levellists/Start", "levellists/Loop"}) {
      auto table = e.assets().LoadAsset<SpawnLevelTable>(list);
      for (int i = 0; i < table->GetLevelCount(); ++i) {
        LevelStats s;
        s.level = static_cast<int>(levels.size()) + 1;
        s.loop = std::string(list) == "levellists/Loop";
        s.entry = i + 1;
        const LevelTable* t = table->GetLevelTable(i);
        s.name = table->LevelTables[static_cast<size_t>(i)].path();
        s.pod = t && t->pod ? t->pod.name() : "?";
        if (t) {
          const LevelFit fit = JudgeLevelTable(e, *t);
          if (!fit.winnable) s.unwinnable = fit.reason;
        }
        levels.push_back(s);
      }
    }
    e.LoadScene("Managers");
    ChallengeManager* manager = ChallengeManager::Instance();
    if (o.challenges && manager) {
      for (const ChallengeDetail* c : manager->ChallengeDetailList()) {
        ChallengeStats s;
        s.index = static_cast<int>(challenges.size());
        s.id = c->id;
        s.levelToUnlock = c->levelToUnlock;
        s.limit = c->time;
        if (c->challengeLevel) {
          const LevelFit fit = JudgeLevelTable(e, *c->challengeLevel);
          if (!fit.winnable) s.unwinnable = fit.reason;
        }
        challenges.push_back(s);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "levelcheck: %s\n", e.what());
    return 1;
  }

  std::set<int> chosen;
  if (!o.levels.empty()) {
    std::string error;
    if (!ParseLevels(o.levels, static_cast<int>(levels.size()), chosen, error)) {
      std::fprintf(stderr, "levelcheck: --levels: %s\n", error.c_str());
      return 2;
    }
  } else {
    for (const LevelStats& s : levels) chosen.insert(s.level);
  }

  // A level its data makes unwinnable is refused before a game is played: no player could win
  // it, so there is no curve to measure.
  int unwinnable = 0;
  for (const LevelStats& s : levels) {
    if (!chosen.count(s.level) || s.unwinnable.empty()) continue;
    ++unwinnable;
    std::printf("FAULT level %d (%s, pod %s) cannot be won: %s\n", s.level, s.name.c_str(),
                s.pod.c_str(), s.unwinnable.c_str());
  }
  for (const ChallengeStats& c : challenges) {
    if (c.unwinnable.empty()) continue;
    ++unwinnable;
    std::printf("FAULT challenge %d cannot be won: %s\n", c.id, c.unwinnable.c_str());
  }
  if (unwinnable > 0) {
    std::printf("0 passed, %d failed: levels that cannot be won are not played\n", unwinnable);
    return 1;
  }

  // The patient games take longest; they go first so that the careless ones fill the gaps.
  const std::string self = "/proc/self/exe";
  std::vector<std::vector<std::string>> commands;
  std::vector<std::pair<int, bool>> what;  // level index, careless
  for (int l : chosen) {
    commands.push_back({self, o.dataDir, "--play", std::to_string(l - 1), "--player", "patient"});
    what.emplace_back(l - 1, false);
  }
  // Challenges are played on the save of a player who has just unlocked them.
  for (const ChallengeStats& c : challenges) {
    commands.push_back({self, o.dataDir, "--play", std::to_string(c.levelToUnlock - 1), "--player",
                        "patient", "--challenge", std::to_string(c.index)});
    what.emplace_back(-1 - c.index, false);
  }
  for (unsigned seed = 1; seed <= o.seeds; ++seed) {
    for (int l : chosen) {
      commands.push_back({self, o.dataDir, "--play", std::to_string(l - 1), "--player", "careless",
                          "--seed", std::to_string(seed)});
      what.emplace_back(l - 1, true);
    }
  }
  // /proc/self/exe names this program only inside it; the children get its real path.
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    std::fprintf(stderr, "levelcheck: cannot find its own program file\n");
    return 1;
  }
  exe[n] = 0;
  for (auto& c : commands) c[0] = exe;

  const unsigned jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
  int broken = 0;
  const bool started = RunJobs(commands, jobs, [&](size_t i, int status, const std::string& out) {
    if (what[i].first < 0) {
      ChallengeStats& c = challenges[static_cast<size_t>(-1 - what[i].first)];
      if (status != 0 || !ParseResult(out, c.result)) {
        ++broken;
        std::fprintf(stderr, "levelcheck: challenge %d: status %d\n%s", c.id, status, out.c_str());
        return;
      }
      c.played = true;
      return;
    }
    LevelStats& s = levels[static_cast<size_t>(what[i].first)];
    PlayResult r;
    if (status != 0 || !ParseResult(out, r)) {
      ++broken;
      std::fprintf(stderr, "levelcheck: level %d, %s game: status %d\n%s", s.level,
                   what[i].second ? "careless" : "patient", status, out.c_str());
      if (!what[i].second) s.patientWon = false;
      return;
    }
    if (what[i].second) {
      ++s.carelessRuns;
      s.carelessLosses += r.won ? 0 : 1;
    } else {
      s.patientWon = r.won;
      s.patientAttempts = r.attempts;
      s.slack = r.slack;
      s.patientSeconds = r.seconds;
    }
  });
  if (!started) {
    std::fprintf(stderr, "levelcheck: cannot start its games\n");
    return 1;
  }

  std::vector<LevelStats> measured;
  bool wholeLoop = true;
  for (const LevelStats& s : levels) {
    if (chosen.count(s.level)) {
      measured.push_back(s);
    } else if (s.loop) {
      wholeLoop = false;
    }
  }
  std::printf("%s", FormatTable(measured).c_str());
  const std::vector<std::string> faults =
      o.curve ? CheckCurve(measured, wholeLoop) : std::vector<std::string>{};
  if (o.curve && o.seeds < 20)
    std::printf("the careless shares are not held to the curve: %u runs a level, 20 needed\n",
                o.seeds);
  for (const std::string& f : faults) std::printf("FAULT %s\n", f.c_str());
  // One closing line in the plain form: a level passes when it keeps every rule of the curve.
  std::set<int> faulty;
  for (const LevelStats& s : measured) {
    for (const std::string& f : faults) {
      if (f.rfind("level " + std::to_string(s.level) + " ", 0) == 0) faulty.insert(s.level);
    }
  }
  // The challenges: the patient player's time against each limit.
  int challengeFaults = 0;
  if (!challenges.empty()) {
    std::printf("\nchallenge  unlocks  limit  patient  shown left  result\n");
    for (const ChallengeStats& c : challenges) {
      const bool inTime = c.played && c.result.won && c.result.seconds <= c.limit * kChallengeShare;
      std::printf(
          "%9d  %7d  %5.0f  %7.1f  %10d  %s\n", c.id, c.levelToUnlock, c.limit, c.result.seconds,
          c.result.secondsLeft,
          !c.played ? "not played" : (inTime ? "ok" : (c.result.won ? "too slow" : "lost")));
      if (c.played && !inTime) {
        ++challengeFaults;
        std::printf(
            "FAULT challenge %d: the patient player %s in %.1f s; the limit is %.0f s and "
            "it may take at most %.0f s\n",
            c.id, c.result.won ? "won" : "did not win", c.result.seconds, c.limit,
            c.limit * kChallengeShare);
      }
    }
  }
  const int passed = static_cast<int>(measured.size() - faulty.size()) +
                     static_cast<int>(challenges.size()) - challengeFaults;
  const int failed = static_cast<int>(faulty.size()) + challengeFaults + (broken > 0 ? 1 : 0);
  std::printf("%d passed, %d failed\n", passed, failed);
  return faults.empty() && challengeFaults == 0 && broken == 0 ? 0 : 1;
}
