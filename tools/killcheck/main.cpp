// Kills the headless bot with SIGKILL at random moments, again and again, restarting it each
// time on the same save, and checks the save after every kill: it must be a whole database,
// hold every win the bot had reported, and never half of one player action (a level without
// its chest progress, a new-user flag without its version stamp). Every fourth round starts
// from no save at all and kills early, where the first start writes.
//
// It also keeps the ledger: the game logs each payment once its commit is made ("coins +30 for
// win, balance 130"), so after every kill the stored balance must be the sum of the payments
// logged before it, and every win on file must have its reward paid or still pending.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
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

// One line of the ledger.
struct Payment {
  long long delta = 0;
  std::string reason;
  double balance = 0;  // after it
};

struct Run {
  int lastWon = 0;  // the highest level the bot reported won before it died
  bool exitedEarly = false;
  std::string output;
  std::vector<Payment> payments;
};

// The payment lines of a run's output, in order: "[info] coins +30 for win, balance 130".
std::vector<Payment> Ledger(const std::string& output) {
  std::vector<Payment> found;
  size_t at = 0;
  const std::string mark = "[info] coins ";
  while ((at = output.find(mark, at)) != std::string::npos) {
    const size_t end = output.find('\n', at);
    // A line cut by the kill is not a line the game finished writing.
    if (end == std::string::npos) break;
    const std::string line = output.substr(at + mark.size(), end - at - mark.size());
    long long delta = 0;
    char reason[32] = {};
    double balance = 0;
    if (std::sscanf(line.c_str(), "%lld for %31[a-z], balance %lf", &delta, reason, &balance) ==
        3) {
      found.push_back({delta, reason, balance});
    }
    at = end;
  }
  return found;
}

std::optional<double> StoredBalance(const Save& save) {
  const auto it = save.values.find("CurrencyKey");
  if (it == save.values.end()) return std::nullopt;
  return std::stod(it->second);
}

// What one payment of the bot's play can be: the win's two rewards, a chest's coins and the coin
// rewards of the challenges. The kill may come between a payment's commit and its line (the
// line follows the commit), so the file may be one such payment ahead of the log, never more
// and never behind.
std::vector<double> PaymentsOfOne(const std::string& data) {
  std::vector<double> amounts = {20, 50, 100, 30, 90};
  if (data.empty()) return amounts;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(data) / "challenges", ec)) {
    std::ifstream in(e.path());
    const nlohmann::json challenge = nlohmann::json::parse(in, nullptr, false);
    if (challenge.is_object() && challenge.value("rewardType", "") == "Coin") {
      amounts.push_back(challenge.value("coin", 0));
    }
  }
  return amounts;
}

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
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + killAfter;
  char buf[4096];
  bool open = true;
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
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
  waitpid(pid, &status, 0);
  // Lines printed before the kill are still in the pipe.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, size_t(n));
  close(out[0]);
  run.payments = Ledger(run.output);
  size_t at = 0;
  while ((at = run.output.find("level ", at)) != std::string::npos) {
    int level = 0;
    char word[8] = {};
    if (std::sscanf(run.output.c_str() + at, "level %d: %7s", &level, word) == 2 &&
        std::string(word) == "won") {
      run.lastWon = std::max(run.lastWon, level);
    }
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
  std::string ads;
  bool offers = false;
  bool challenges = false;
  app.add_option("--ads", ads, "the game's --ads mode (its data's by default)");
  app.add_flag("--offers", offers, "the bot takes the skin offers");
  app.add_flag("--challenges", challenges, "the bot plays the challenges offered");
  CLI11_PARSE(app, argc, argv);
  const std::vector<double> onePayment = PaymentsOfOne(data);
  const auto isOnePayment = [&](double difference) {
    return std::find(onePayment.begin(), onePayment.end(), difference) != onePayment.end();
  };

  const fs::path dir =
      work.empty() ? fs::temp_directory_path() / ("poddrop-killcheck-" + std::to_string(getpid()))
                   : fs::path(work);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "save.db").string();
  std::mt19937 rng(seed);

  int lost = 0;
  int half = 0;
  int broken = 0;
  int unpaid = 0;  // the ledger and the balance disagree, or a win's reward went missing
  int firstStarts = 0;
  int wins = 0;
  int payments = 0;
  int betweenCommitAndLine = 0;
  // Since the save was last started afresh: the balance the ledger has reached and the win
  // rewards paid.
  double ledgerBalance = 0;
  int winRewardsPaid = 0;
  auto problem = [&](int round, const std::string& what, int& counter) {
    ++counter;
    std::printf("round %d: %s\n", round, what.c_str());
  };
  bool startOver = false;
  for (int round = 1; round <= kills; ++round) {
    // A save found wrong starts over, so each fault is counted once, in the round it happened.
    const bool fresh = round % 4 == 1 || startOver;
    const int problemsBefore = lost + half + broken + unpaid;
    if (fresh) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file + suffix);
      ++firstStarts;
      // A fresh save holds no coins, so the ledger starts at 0: waiting for a first line or a
      // balance on file to tell it would miss a first payment whose line the kill cut off.
      ledgerBalance = 0;
      winRewardsPaid = 0;
    }
    const Save before = ReadSave(file);
    const int killMs = static_cast<int>(rng() % static_cast<unsigned>(fresh ? 250 : maxMs));
    std::vector<std::string> args = {
        game,         "--headless", "--autoplay", "1000000",
        "--save-dir", dir.string(), "--seed",     std::to_string(rng() % 100000)};
    if (!data.empty()) args.insert(args.end(), {"--data", data});
    if (!ads.empty()) args.insert(args.end(), {"--ads", ads});
    if (offers) args.insert(args.end(), {"--offers", "accept"});
    if (challenges) args.insert(args.end(), {"--challenges", "play"});
    const Run run = RunAndKill(args, std::chrono::milliseconds(killMs));
    if (run.exitedEarly) {
      std::printf("round %d: the game exited by itself before the kill:\n%s\n", round,
                  run.output.c_str());
      return 2;
    }
    const Save after = ReadSave(file);
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
        problem(round, "the save was moved aside as damaged: " + e.path().string(), broken);
        fs::remove(e.path());
      }
    }
    if (!after.whole) problem(round, "the save is not whole: " + after.problem, broken);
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
    if (level < earlier || level < run.lastWon) {
      problem(round,
              "lost wins: level " + std::to_string(level) + " on file after the bot had won " +
                  std::to_string(std::max(earlier, run.lastWon)),
              lost);
    }
    wins += std::max(0, level - earlier);

    // The ledger: each line follows from the one before it, and the file holds what they sum to.
    for (const Payment& p : run.payments) {
      const double from = ledgerBalance;
      const double expected = from + static_cast<double>(p.delta);
      if (p.balance != expected) {
        problem(round,
                "the ledger skips: a payment of " + std::to_string(p.delta) + " for " + p.reason +
                    " leaves " + std::to_string(p.balance) + " after " + std::to_string(from),
                unpaid);
      }
      ledgerBalance = p.balance;
      winRewardsPaid += p.reason == "win" || p.reason == "triple" ? 1 : 0;
      ++payments;
    }
    // A whole save without a balance has been paid nothing yet.
    const std::optional<double> onFile =
        after.whole ? std::optional<double>(StoredBalance(after).value_or(0)) : std::nullopt;
    double ahead = 0;  // the payment on file whose line the kill cut off
    if (onFile && *onFile != ledgerBalance) {
      if (isOnePayment(*onFile - ledgerBalance)) {
        // Killed between a commit and its line: the next start's balance goes on from the file.
        ahead = *onFile - ledgerBalance;
        ++betweenCommitAndLine;
        ledgerBalance = *onFile;
      } else {
        problem(round,
                "the balance on file is " + std::to_string(*onFile) +
                    " where the payments logged add up to " + std::to_string(ledgerBalance),
                unpaid);
      }
    }
    // Every win on file has its reward paid or waiting for the next start.
    const int pendingWin = after.Has("PendingWinLevel") ? 1 : 0;
    // Only the win pays 30 or 90 coins; a chest pays 20, 50 or 100.
    if (ahead == 30 || ahead == 90) ++winRewardsPaid;
    if (winRewardsPaid + pendingWin != level) {
      problem(round,
              std::to_string(level) + " wins on file, " + std::to_string(winRewardsPaid) +
                  " win rewards paid and " + std::to_string(pendingWin) + " waiting",
              unpaid);
    }
    startOver = lost + half + broken + unpaid != problemsBefore;
  }
  fs::remove_all(dir);
  std::printf(
      "killcheck: %d kills (%d at a first start), %d wins committed, %d payments logged (%d "
      "killed between a commit and its line); %d lost, %d half-written, %d damaged, %d unpaid or "
      "off the ledger\n",
      kills, firstStarts, wins, payments, betweenCommitAndLine, lost, half, broken, unpaid);
  return lost + half + broken + unpaid == 0 ? 0 : 1;
}
