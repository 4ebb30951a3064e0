#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/monkey/Ledger.h"
#include "tools/monkey/SaveRead.h"
#include "tools/monkey/Wire.h"

namespace monkey {

struct Violation {
  std::string kind;
  std::string message;
};

// How a run of the game ended.
enum class Ending {
  Quit,     // it quit when the player did
  Killed,   // the monkey killed it with SIGKILL
  Crashed,  // it died by itself, or ended with an error status
  Hung,     // it stopped giving signs of life and was killed
};

// Follows one session of play, run after run of the game on one save, from the lines the game
// writes, and holds it to what a player may count on: the file holds what was committed, and
// after a kill nothing else than that or the commit under way; the balance changes only by
// logged payments, whose sums are right and committed first; no reward is paid twice; a win
// is stored whole; the game logs no error and can always save.
class SessionCheck {
 public:
  // A run begins on the save as it is now.
  void BeginRun(const SaveRead& file);
  // One line of the run's output.
  void Line(std::string_view line);
  // The run has ended, and the save is as it is now.
  void EndRun(Ending how, const SaveRead& file);

  std::vector<Violation> TakeViolations();
  // A fault found outside the run's lines (a crash, a hang, a replay that went elsewhere).
  void Report(const std::string& kind, const std::string& message) { Fail(kind, message); }
  bool violated() const { return !violations_.empty(); }

  // The run's actions, as script lines, and when the last one started.
  const std::vector<std::string>& actions() const { return actions_; }
  int64_t frame() const { return frame_; }
  double time() const { return time_; }
  // The last lines of the run's output that were not messages (the game's own log and any
  // report of a crash).
  std::string Tail() const;
  // Whether the commit under way, if any, was the last thing the run said (the kill came
  // inside it).
  bool insideCommit() const { return inflight_.has_value(); }
  int commitsBegun() const { return commitsBegun_; }
  // Kills that fell between a payment's commit and its log line: the file holds the payment,
  // the ledger does not yet.
  int killsBeforeLedger() const { return killsBeforeLedger_; }
  // What the session reached: wins, popups opened and payments by name, kept across runs.
  int wins() const { return wins_; }
  const std::map<std::string, int>& reached() const { return reached_; }

 private:
  struct Change {
    std::string key;
    std::optional<std::string> value;
  };
  static std::vector<Change> DecodeChanges(std::string_view text, bool& clearAll);
  void Fail(const std::string& kind, const std::string& message);
  void Committed(const Values& before);
  void Paid(const Payment& p);
  void RequireLogged(const char* when);
  std::optional<double> CommittedBalance() const;
  static std::string Differences(const Values& want, const Values& got);

  Values committed_;  // what the file must hold
  std::optional<std::vector<Change>> inflight_;
  bool inflightClear_ = false;
  std::optional<Values> final_;
  bool ready_ = false;
  bool ended_ = false;
  int64_t frame_ = 0;
  double time_ = 0;
  int commitsBegun_ = 0;
  std::vector<std::string> actions_;
  std::deque<std::string> tail_;
  std::vector<Violation> violations_;

  // The ledger: the balance after the last payment logged, and a committed balance that no
  // payment has explained yet.
  std::optional<double> balance_;
  std::optional<double> unlogged_;
  std::optional<double> unloggedFrom_;  // the balance before that commit
  bool unloggedMayBeStartup_ = false;
  int killsBeforeLedger_ = 0;
  // The rewards of the current win: from one win to the next, across runs.
  int wins_ = 0;
  int winPayments_ = 0;
  int chestPayments_ = 0;
  int challengesPassed_ = 0;
  int challengePayments_ = 0;
  std::set<std::string> newlyUnlocked_;  // ball ids whose unlock awaits its log line
  std::map<std::string, int> reached_;
};

}  // namespace monkey
