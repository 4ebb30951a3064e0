/*
 * Follows the game's output with a model of its save and reports where the two part. BeginRun()
 * takes the file's values as the committed state, Line() moves that state along from begin and
 * done messages and hands payment lines to Paid(), and EndRun() compares the outcome with the
 * file. Committed() judges each applied commit and leaves a changed balance in unlogged_ until a
 * payment line explains it; RequireLogged() closes that wait at the next commit, frame or end. A
 * run needs the calls in that order, while the ledger and reward counts carry over between runs.
 */
#include "tools/monkey/SessionCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace monkey {

namespace {

constexpr const char* kBalanceKey = "CurrencyKey";
constexpr size_t kTailLines = 60;
// Keys open rewards at most this many times between two wins: three keys, three for a video.
constexpr int kChestsPerWin = 6;

// Stored values carry a type prefix, and only "i:" is an integer: "i:12" gives 12, while a key
// that is absent or of another type gives nothing.
std::optional<int> IntOf(const Values& values, const std::string& key) {
  const auto it = values.find(key);
  if (it == values.end() || it->second.rfind("i:", 0) != 0) return std::nullopt;
  return std::atoi(it->second.c_str() + 2);
}

// A value as the game itself stores it: an integer in its range; absent reads as 0.
std::optional<int> SoundInt(const Values& values, const std::string& key, int lo, int hi) {
  if (!values.count(key)) return 0;
  const auto v = IntOf(values, key);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

std::string Shown(const Values& values, const std::string& key) {
  const auto it = values.find(key);
  return it == values.end() ? "nothing" : "\"" + it->second + "\"";
}

std::string Amount(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// Reads the change list of a message: "a=i:3 b clear" sets a to i:3, removes b and raises
// clearAll. Words are split before Unescape() runs, so a space or an equals sign inside a key has
// to arrive escaped.
std::vector<SessionCheck::Change> SessionCheck::DecodeChanges(std::string_view text,
                                                              bool& clearAll) {
  std::vector<Change> out;
  clearAll = false;
  for (const std::string& word : Words(text)) {
    if (word == "clear") {
      clearAll = true;
      continue;
    }
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
      out.push_back({Unescape(word), std::nullopt});
    } else {
      out.push_back({Unescape(word.substr(0, eq)), Unescape(word.substr(eq + 1))});
    }
  }
  return out;
}

void SessionCheck::Fail(const std::string& kind, const std::string& message) {
  violations_.push_back({kind, message});
}

std::vector<Violation> SessionCheck::TakeViolations() {
  std::vector<Violation> out;
  out.swap(violations_);
  return out;
}

std::string SessionCheck::Tail() const {
  std::string out;
  for (const std::string& line : tail_) out += line + "\n";
  return out;
}

std::optional<double> SessionCheck::CommittedBalance() const {
  const auto it = committed_.find(kBalanceKey);
  // No balance stored reads as the default of none.
  if (it == committed_.end()) return 0.0;
  return StoredBalance(it->second);
}

// The first pass finds keys that are missing or changed in got, the second those only got has.
// With 11 differences, 8 are spelt out and the text ends in "and 3 more".
std::string SessionCheck::Differences(const Values& want, const Values& got) {
  std::string out;
  int shown = 0;
  auto note = [&](const std::string& key) {
    if (++shown > 8) return;
    out += (out.empty() ? "" : "; ") + key + ": the file holds " + Shown(got, key) +
           ", committed was " + Shown(want, key);
  };
  for (const auto& [key, value] : want) {
    const auto it = got.find(key);
    if (it == got.end() || it->second != value) note(key);
  }
  for (const auto& [key, value] : got) {
    if (!want.count(key)) note(key);
  }
  if (shown > 8) out += "; and " + std::to_string(shown - 8) + " more";
  return out;
}

// Resets what belongs to one run. balance_, unlogged_, the win and reward counts and the
// violations stay, because a payment can be judged against a win from an earlier run.
void SessionCheck::BeginRun(const SaveRead& file) {
  committed_ = file.values;
  inflight_.reset();
  final_.reset();
  ready_ = ended_ = false;
  frame_ = 0;
  time_ = 0;
  commitsBegun_ = 0;
  actions_.clear();
  tail_.clear();
}

// Called where a waiting balance should have had its payment line by now. A possible start-up
// correction is accepted without one.
void SessionCheck::RequireLogged(const char* when) {
  if (!unlogged_) return;
  if (unloggedMayBeStartup_) {
    balance_ = unlogged_;
    unlogged_.reset();
    return;
  }
  Fail("unlogged-balance", "the balance was committed as " + Amount(*unlogged_) +
                               " and no payment was logged " + when +
                               " (the last logged balance is " +
                               (balance_ ? Amount(*balance_) : std::string("unknown")) + ")");
  // Adopting the unexplained balance keeps one missing line from failing the later sums too.
  balance_ = unlogged_;
  unlogged_.reset();
}

// Runs after committed_ has taken the changes; before is the state ahead of them. EndRun() also
// calls it for a commit that a kill cut off but the file holds.
void SessionCheck::Committed(const Values& before) {
  // The balance.
  const auto oldIt = before.find(kBalanceKey);
  const std::optional<double> oldBalance =
      oldIt == before.end() ? std::optional<double>(0.0) : StoredBalance(oldIt->second);
  const std::optional<double> newBalance = CommittedBalance();
  if (!newBalance) {
    Fail("balance-lost", "the balance was committed as " + Shown(committed_, kBalanceKey) +
                             ", which is no number (it was " + Shown(before, kBalanceKey) + ")");
  } else if (!oldBalance || *oldBalance != *newBalance) {
    // A commit that lands on the balance the ledger already has needs no payment line.
    if (!balance_ || *balance_ != *newBalance) {
      RequireLogged("before the balance changed again");
      unlogged_ = newBalance;
      unloggedFrom_ = oldBalance;
      // Start-up puts an odd stored balance right without a payment; a payment then (a reward
      // left pending) still has its line.
      unloggedMayBeStartup_ = !ready_ && !(oldBalance && ExactBalance(*oldBalance));
    }
  }
  if (!ready_) return;  // start-up's own writes are not a player's progress
  // A win: the level and the chest progress go up together.
  // A win: the level and the chest progress go up together. A level or chest progress that
  // no game stores (another type, out of range) is read by the game in a form of its own, so
  // only the win itself counts then.
  const auto oldLevel = SoundInt(before, "CurrentLevel", 0, 1 << 30);
  const auto newLevel = IntOf(committed_, "CurrentLevel");
  const auto wasLevel = before.find("CurrentLevel");
  // Stored text is compared, so a level whose type changed counts as changed even when the number
  // is equal.
  const bool levelChanged =
      newLevel && (wasLevel == before.end() || wasLevel->second != committed_.at("CurrentLevel"));
  if (levelChanged && (!oldLevel || *newLevel == *oldLevel + 1)) {
    ++wins_;
    ++reached_["a level won"];
    // Both counts run from this win to the next one, so they start again here.
    winPayments_ = chestPayments_ = 0;
    const auto oldChest = SoundInt(before, "ChessProgressKey", 0, 3);
    const int newChest = IntOf(committed_, "ChessProgressKey").value_or(0);
    // Chest progress runs from 0 to 3 and wraps: 2 becomes 3, and 3 becomes 0. An old value
    // outside that form gives no expectation, so the new one passes whatever it is.
    const int expected = oldChest ? (*oldChest + 1 >= 4 ? 0 : *oldChest + 1) : newChest;
    if (oldLevel && newChest != expected) {
      Fail("half-win", "level " + std::to_string(*newLevel) +
                           " was committed with chest progress " + std::to_string(newChest) +
                           " (from " + std::to_string(*oldChest) + ", expected " +
                           std::to_string(expected) + ")");
    }
  } else if (levelChanged) {
    Fail("level-jump", "the level went from " + std::to_string(*oldLevel) + " to " +
                           std::to_string(*newLevel) + " in one commit");
  }
  for (const auto& [key, value] : committed_) {
    const auto was = before.find(key);
    if (was != before.end() && was->second == value) continue;
    if (key.rfind("challengeState", 0) == 0 && value == "i:2") ++challengesPassed_;
    // Dropping the 12 letters of UnlockedBall turns UnlockedBall7 into Ball7, the form in which
    // Paid() looks the skin up.
    if (key.rfind("UnlockedBall", 0) == 0 && value == "i:1")
      newlyUnlocked_.insert("Ball" + key.substr(12));
  }
}

// Checks a coin payment against the commit that should already be in the file, then against the
// running ledger, then against the number of rewards its reason allows. A skin line has its own
// checks and returns early, as it moves no balance.
void SessionCheck::Paid(const Payment& p) {
  ++reached_[(p.coins ? "coins for " : "a skin for ") + p.reason];
  const Reason reason = ReasonOf(p.reason);
  if (reason == Reason::Unknown) {
    Fail("ledger-reason", "a payment for \"" + p.reason + "\", a reason the monkey does not know");
  }
  if (!p.coins) {
    const std::string key = "Unlocked" + p.skin;
    if (Shown(committed_, key) != "\"i:1\"") {
      Fail("ledger-not-committed", "the skin " + p.skin + " was logged as granted for " + p.reason +
                                       " but the file holds " + Shown(committed_, key) + " for it");
    } else if (!newlyUnlocked_.count(p.skin)) {
      Fail("skin-granted-owned", "the skin " + p.skin + " was logged as granted for " + p.reason +
                                     ", but it was unlocked already: a second grant, or a reward "
                                     "that gives the player nothing");
    }
    // The unlock is used up here, so a second line for the same skin fails unless a new commit
    // unlocks it again.
    newlyUnlocked_.erase(p.skin);
    return;
  }
  const std::optional<double> committed = CommittedBalance();
  if (!committed || *committed != p.balance) {
    Fail("ledger-not-committed", "a payment of " + std::to_string(p.delta) + " for " + p.reason +
                                     " was logged with balance " + Amount(p.balance) +
                                     " but the file holds " + Shown(committed_, kBalanceKey));
  }
  // The payment's own commit is the one no line has explained yet: the sum starts from what
  // the file held before it.
  const bool fromFile = unlogged_ && *unlogged_ == p.balance && unloggedFrom_;
  // A commit from 100 to 130 leaves unlogged_ at 130 and unloggedFrom_ at 100; a payment of 30
  // with balance 130 then sums from 100. Without such a commit the sum starts from the last
  // balance the ledger knows.
  std::optional<double> from = fromFile ? unloggedFrom_ : balance_;
  // A start-up that puts an odd stored balance right and pays a pending reward does both in one
  // commit: the payment adds to the balance as start-up put it (within 0 to 1e15).
  if (fromFile && unloggedMayBeStartup_) from = std::clamp(*from, 0.0, 1e15);
  if (from) {
    const double sum = *from + static_cast<double>(p.delta);
    // The balance stops at 1e15, so a payment that would pass it may log less than the full sum.
    const bool clamped = p.balance == 1e15 && sum >= 1e15;
    // A balance with a fraction adds up in binary: the last digit may round either way.
    const bool equal = std::fabs(sum - p.balance) <= 1e-9 * std::max(1.0, std::fabs(p.balance));
    if (!equal && !clamped) {
      Fail("ledger-sum", "the balance was " + Amount(*from) + ", a payment of " +
                             std::to_string(p.delta) + " for " + p.reason + " logged balance " +
                             Amount(p.balance));
    }
  }
  balance_ = p.balance;
  if (unlogged_ && *unlogged_ == *balance_) unlogged_.reset();
  switch (reason) {
    case Reason::Win:
      if (++winPayments_ > 1) {
        Fail("reward-twice", "win reward number " + std::to_string(winPayments_) +
                                 " since the last win (" + p.reason + ", " +
                                 std::to_string(p.delta) + " coins)");
      }
      break;
    case Reason::Chest:
      if (++chestPayments_ > kChestsPerWin) {
        Fail("reward-twice",
             "chest payment number " + std::to_string(chestPayments_) + " since the last win");
      }
      break;
    case Reason::Challenge:
      // One reward may be left pending from before the session.
      if (++challengePayments_ > challengesPassed_ + 1) {
        Fail("reward-twice", std::to_string(challengePayments_) + " challenge rewards for " +
                                 std::to_string(challengesPassed_) + " challenges passed");
      }
      break;
    case Reason::Purchase:
      if (p.delta >= 0) Fail("ledger-reason", "a purchase that adds coins");
      break;
    default:
      break;
  }
}

// Sorts one line of output: text that is no message goes to the tail and is searched for payments,
// errors and save warnings, while a message updates the run's state by its tag. A tag without the
// words it needs is passed over.
void SessionCheck::Line(std::string_view raw) {
  std::string_view line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::string_view tag;
  std::string_view rest;
  if (!SplitMessage(line, tag, rest)) {
    tail_.emplace_back(line);
    if (tail_.size() > kTailLines) tail_.pop_front();
    constexpr std::string_view kInfo = "[info] ";
    constexpr std::string_view kError = "[error] ";
    constexpr std::string_view kWarning = "[warning] ";
    if (line.rfind(kInfo, 0) == 0) {
      if (auto p = ParsePayment(line.substr(kInfo.size()))) Paid(*p);
    } else if (line.rfind(kError, 0) == 0) {
      Fail("error-logged", std::string(line.substr(kError.size())));
    } else if (line.rfind(kWarning, 0) == 0 &&
               line.find("Progress cannot be saved") != std::string_view::npos) {
      Fail("save-fault", std::string(line.substr(kWarning.size())));
    }
    return;
  }
  const std::vector<std::string> words = Words(rest);
  if (tag == kOpen) {
    bool clear = false;
    Values opened;
    for (const Change& c : DecodeChanges(rest, clear)) opened[c.key] = c.value.value_or("");
    if (opened != committed_) {
      Fail("save-misread",
           "the game opened other values than the file holds: " + Differences(committed_, opened));
    }
  } else if (tag == kReady && words.size() == 2) {
    ready_ = true;
    const double held = std::strtod(words[1].c_str(), nullptr);
    const std::optional<double> stored = CommittedBalance();
    // Only a balance in exact form has to come through unchanged; start-up may correct an odd one.
    if (stored && ExactBalance(*stored) && held != *stored) {
      Fail("balance-misread", "the file holds the balance " + Shown(committed_, kBalanceKey) +
                                  " and the game started with " + words[1]);
    }
    // A start-up commit still waiting for its line is left open; Paid() or RequireLogged() then
    // sets the ledger.
    if (!unlogged_) balance_ = held;
  } else if (tag == kBegin) {
    RequireLogged("before the next commit");
    ++commitsBegun_;
    // The changes wait here until the done message; a kill in between may leave the file with or
    // without them.
    inflight_ = DecodeChanges(rest, inflightClear_);
  } else if (tag == kDone) {
    if (!inflight_) return;
    // The copy has to be made before the changes go in, since Committed() works out wins and
    // balance changes by comparing the two states.
    const Values before = committed_;
    if (inflightClear_) committed_.clear();
    for (const Change& c : *inflight_) {
      if (c.value) {
        committed_[c.key] = *c.value;
      } else {
        committed_.erase(c.key);
      }
    }
    inflight_.reset();
    Committed(before);
  } else if ((tag == kAction || tag == kBeat) && words.size() >= 2) {
    // A payment line is due before the next beat or action, so a balance still waiting here is
    // unexplained.
    RequireLogged("before the next frame");
    frame_ = std::atoll(words[0].c_str());
    time_ = std::strtod(words[1].c_str(), nullptr);
    if (tag == kAction && words.size() >= 3) actions_.push_back(Unescape(words[2]));
  } else if (tag == kPopup && !words.empty()) {
    ++reached_[words[0]];
  } else if (tag == kViolation && !words.empty()) {
    Fail(words[0], words.size() > 1 ? Unescape(words[1]) : "");
  } else if (tag == kFinal) {
    bool clear = false;
    Values held;
    for (const Change& c : DecodeChanges(rest, clear)) held[c.key] = c.value.value_or("");
    final_ = std::move(held);
  } else if (tag == kEnd) {
    RequireLogged("before the end");
    ended_ = true;
  }
}

// A quit must leave the file exactly as committed. After any other ending the file may also hold
// the commit under way, if it holds all of it.
void SessionCheck::EndRun(Ending how, const SaveRead& file) {
  if (!file.whole) Fail("save-damaged", file.problem);
  if (!file.unreadable.empty())
    Fail("save-damaged", "rows the game cannot read: " + file.unreadable);
  if (how == Ending::Quit) {
    if (file.values != committed_) {
      Fail("save-mismatch", "after a normal quit: " + Differences(committed_, file.values));
    }
    if (final_ && *final_ != committed_) {
      Fail("unsaved-progress", "the game held values at its end that never reached the file: " +
                                   Differences(*final_, committed_));
    }
  } else if (file.values != committed_) {
    // The kill fell inside the commit under way: the file may hold it whole, never in part.
    Values after = committed_;
    bool matches = false;
    if (inflight_) {
      if (inflightClear_) after.clear();
      for (const Change& c : *inflight_) {
        if (c.value) {
          after[c.key] = *c.value;
        } else {
          after.erase(c.key);
        }
      }
      matches = after == file.values;
    }
    if (matches) {
      const Values before = committed_;
      // The commit did reach the file, so it is applied and judged as a done message would have
      // been. This comes before the ledger is settled below, as it may leave a balance waiting.
      committed_ = after;
      Committed(before);
    } else {
      Fail("save-mismatch", "after a kill " +
                                std::string(inflight_ ? "inside a commit" : "between commits") +
                                ": " + Differences(committed_, file.values));
    }
  }
  inflight_.reset();
  // A start-up correction is taken as the ledger's balance and not counted as a payment that went
  // unlogged.
  if (unlogged_ && unloggedMayBeStartup_) {
    balance_ = unlogged_;
    unlogged_.reset();
  } else if (unlogged_ && how != Ending::Quit) {
    // Killed between a payment's commit and its log line: the file is right, the ledger will
    // never say it.
    ++killsBeforeLedger_;
    balance_ = unlogged_;
    unlogged_.reset();
  }
  committed_ = file.values;
}

}  // namespace monkey
