// Kills the headless bot with SIGKILL at random moments, again and again, restarting it each
// time on the same save, and checks the save after every kill: it must be a whole database,
// hold every win the bot had reported, and never half of one player action (a level without
// its chest progress, a new-user flag without its version stamp). Every fourth round starts
// from no save at all and kills early, where the first start writes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one read of the save file found. The defaults describe a file that does not exist: whole,
// and with no values.
struct Save {
  bool whole = true;  // the file passes SQLite's integrity check
  std::string problem;
  std::map<std::string, std::string> values;
  std::optional<int> Int(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return std::stoi(it->second);
  }
  bool Has(const std::string& key) const { return values.count(key) != 0; }
};

Save ReadSave(const std::string& file) {
  Save save;
  // A kill can land before the bot has created its save, so a missing file is no fault.
  if (!fs::exists(file)) return save;
  sqlite3* db = nullptr;
  // Opened for writing because SQLite may have to roll back or replay what the killed bot left
  // behind. Without the create flag, opening never makes a new file.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    save.whole = false;
    // SQLite usually hands out a handle even when opening fails; the message is read from it
    // before it is closed.
    save.problem = sqlite3_errmsg(db);
    sqlite3_close(db);
    return save;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
  // A sound database answers with a single row "ok"; other rows describe damage. A null statement
  // means that even preparing the check failed.
  if (!st || sqlite3_step(st) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok") {
    save.whole = false;
    save.problem = st ? "integrity check failed" : sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  st = nullptr;
  // When the kill came before the table was made, this fails to prepare and the values stay empty,
  // without counting as damage.
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (key) save.values[key] = value ? value : "";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return save;
}

struct Run {
  int lastWon = 0;  // the highest level the bot reported won before it died
  // Set when the pipe reached its end before the kill was due.
  bool exitedEarly = false;
  std::string output;
};

// Starts the bot, kills it after `killAfter`, and collects the level lines it printed.
Run RunAndKill(const std::vector<std::string>& argv, std::chrono::milliseconds killAfter) {
  int out[2];
  Run run;
  if (pipe(out) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    // Standard output now holds its own copy of the write end, so both original descriptors can
    // go.
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the parent's buffered output, which the forked
    // copy would otherwise print a second time.
    _exit(127);
  }
  // The parent must drop its write end, or reading would never reach the end of the pipe once the
  // bot is dead.
  close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + killAfter;
  char buf[4096];
  bool open = true;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    // A timeout or an interrupted wait goes round again, and the time left is worked out afresh.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) {
      open = false;
      run.exitedEarly = true;
    } else {
      run.output.append(buf, static_cast<size_t>(n));
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the bot is really gone, so the caller reads a save that it no longer writes to.
  waitpid(pid, &status, 0);
  // Lines printed before the kill are still in the pipe.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, size_t(n));
  close(out[0]);
  size_t at = 0;
  while ((at = run.output.find("level ", at)) != std::string::npos) {
    int level = 0;
    char word[8] = {};
    // "level 12: won" raises lastWon to 12. Another word, or a line the kill cut to "level 12:
    // wo", does not count. The width 7 leaves room for the terminating zero in word.
    if (std::sscanf(run.output.c_str() + at, "level %d: %7s", &level, word) == 2 &&
        std::string(word) == "won") {
      run.lastWon = std::max(run.lastWon, level);
    }
    // Steps over the six characters of "level " so the next search finds a later line.
    at += 6;
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Kills the headless bot at random moments and checks that its save is whole"};
  std::string game;
  std::string data;
  std::string work;
  int kills = 200;
  unsigned seed = 1;
  int maxMs = 700;
  app.add_option("--game", game, "the game program")->required()->check(CLI::ExistingFile);
  app.add_option("--data", data, "the data folder (the game's own by default)");
  app.add_option("--work", work, "a folder for the save (a fresh one by default)");
  app.add_option("--kills", kills, "how many times to kill the bot")->check(CLI::Range(1, 100000));
  app.add_option("--seed", seed, "seed of the kill moments");
  app.add_option("--max-ms", maxMs, "latest kill moment after a start, in milliseconds")
      ->check(CLI::Range(10, 60000));
  CLI11_PARSE(app, argc, argv);

  const fs::path dir =
      work.empty() ? fs::temp_directory_path() / ("poddrop-killcheck-" + std::to_string(getpid()))
                   : fs::path(work);
  // Whatever the folder holds is deleted here and again after the last round, so --work needs a
  // folder with nothing else in it.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "save.db").string();
  std::mt19937 rng(seed);

  int lost = 0;
  int half = 0;
  int broken = 0;
  int firstStarts = 0;
  int wins = 0;
  auto problem = [&](int round, const std::string& what, int& counter) {
    ++counter;
    std::printf("round %d: %s\n", round, what.c_str());
  };
  bool startOver = false;
  for (int round = 1; round <= kills; ++round) {
    // A save found wrong starts over, so each fault is counted once, in the round it happened.
    const bool fresh = round % 4 == 1 || startOver;
    const int problemsBefore = lost + half + broken;
    if (fresh) {
      // SQLite's side files go along with the database; a leftover log or journal must not be
      // applied to the new one.
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file + suffix);
      ++firstStarts;
    }
    const Save before = ReadSave(file);
    // A fresh round is killed within 0 to 249 ms whatever --max-ms says, the others within 0 to
    // maxMs - 1.
    const int killMs = static_cast<int>(rng() % static_cast<unsigned>(fresh ? 250 : maxMs));
    // The bot's seed comes from the same generator as the kill moment, so --seed fixes both
    // sequences as long as the rounds start over at the same points.
    std::vector<std::string> args = {
        game,         "--headless", "--autoplay", "1000000",
        "--save-dir", dir.string(), "--seed",     std::to_string(rng() % 100000)};
    if (!data.empty()) args.insert(args.end(), {"--data", data});
    const Run run = RunAndKill(args, std::chrono::milliseconds(killMs));
    // A bot that ends by itself leaves nothing to test. Status 2 sets this apart from the 1 for
    // faults in the save, and the work folder stays in place.
    if (run.exitedEarly) {
      std::printf("round %d: the game exited by itself before the kill:\n%s\n", round,
                  run.output.c_str());
      return 2;
    }
    const Save after = ReadSave(file);
    // A save moved aside may have been replaced by a new one that passes the check below, so the
    // leftover file is what gives the damage away. It is removed to keep the next round from
    // counting it again.
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
        problem(round, "the save was moved aside as damaged: " + e.path().string(), broken);
        fs::remove(e.path());
      }
    }
    if (!after.whole) problem(round, "the save is not whole: " + after.problem, broken);
    // Missing keys count as 0, so an absent save agrees with itself. Level 6 needs chest progress
    // 6 % 4 = 2; level 6 with 1 means that only part of the win was written.
    const int level = after.Int("CurrentLevel").value_or(0);
    const int chest = after.Int("ChessProgressKey").value_or(0);
    if (chest != level % 4) {
      problem(round,
              "half a win: level " + std::to_string(level) + " with chest progress " +
                  std::to_string(chest) + " (expected " + std::to_string(level % 4) + ")",
              half);
    }
    if (after.Has("IsNewUser") != after.Has("UserVersionKey")) {
      problem(round, "half a first start: the new-user flag without its version stamp", half);
    }
    const int earlier = before.Int("CurrentLevel").value_or(0);
    // The file may be ahead of the printed lines, since the kill can fall between saving and
    // reporting. It may not be behind: with level 7 reported won, a stored 6 is a lost win.
    if (level < earlier || level < run.lastWon) {
      problem(round,
              "lost wins: level " + std::to_string(level) + " on file after the bot had won " +
                  std::to_string(std::max(earlier, run.lastWon)),
              lost);
    }
    // Counted from the file, so wins saved but not yet reported are included; a level that went
    // back adds nothing.
    wins += std::max(0, level - earlier);
    startOver = lost + half + broken != problemsBefore;
  }
  fs::remove_all(dir);
  std::printf(
      "killcheck: %d kills (%d at a first start), %d wins committed; %d lost, %d half-written, "
      "%d damaged\n",
      kills, firstStarts, wins, lost, half, broken);
  return lost + half + broken == 0 ? 0 : 1;
}
