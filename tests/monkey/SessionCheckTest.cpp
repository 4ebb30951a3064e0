/*
 * Feeds SessionCheck with written-out runs of the game and compares the kinds of violation it
 * reports. A run goes through BeginRun with the save file as it was, Line for each line the game
 * wrote, and EndRun with the way it ended and the file as it is then. A table covers single runs
 * that start from the same values. The later tests keep one checker over two runs, or start from
 * odd stored values that must not be reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/monkey/SessionCheck.h"

namespace {

using monkey::Ending;
using monkey::SaveRead;
using monkey::SessionCheck;
using monkey::Values;

// Wraps values as a save file that exists, the form that BeginRun and EndRun take.
SaveRead File(Values values) {
  SaveRead file;
  file.exists = true;
  file.values = std::move(values);
  return file;
}

// Keeps the kinds in the order reported and drops the rest of each violation, so the tests do not
// depend on its wording.
std::vector<std::string> Kinds(SessionCheck& check) {
  std::vector<std::string> kinds;
  for (const auto& v : check.TakeViolations()) kinds.push_back(v.kind);
  return kinds;
}

// The prefix is part of the stored value: "s:" marks a text and "i:" a whole number. The balance
// is stored as a text, which lets it hold a fraction.
const Values kStart = {{"CurrencyKey", "s:100"},
                       {"CurrentLevel", "i:4"},
                       {"ChessProgressKey", "i:0"},
                       {"IsNewUser", "i:1"}};
// Repeats the values of kStart and must change together with them: a run whose opened values
// differ from its file is reported as save-misread.
const std::string kOpenLine =
    "@open ChessProgressKey=i:0 CurrencyKey=s:100 CurrentLevel=i:4 IsNewUser=i:1";

// Takes the values by copy, so kStart stays as it is and calls can be nested to change several
// keys.
Values With(Values v, const std::string& key, const std::string& value) {
  v[key] = value;
  return v;
}

// One run: the lines the game wrote, how it ended and what the file held then.
struct Case {
  const char* what;
  std::vector<std::string> lines;
  Ending how;
  Values after;
  // Compared as a whole list, so an additional violation fails the case just as a missing one
  // does.
  std::vector<std::string> kinds;  // the violations expected, in order
};

TEST(SessionCheckTest, HoldsEachRunToItsCommitsAndItsLedger) {
  // The file after one paid win: level 4 becomes 5, the chest progress goes from 0 to 1, and 100
  // coins + 30 make 130.
  const Values won = With(With(With(kStart, "CurrentLevel", "i:5"), "ChessProgressKey", "i:1"),
                          "CurrencyKey", "s:130");
  // "@c+" lists the values of a commit and "@c." closes it; a payment's log line has to come after
  // its commit. In the ledger-sum case 100 + 30 is 130, but both the commit and the line say 140.
  // A kill after "@c+" alone may leave the old file or the new one, but not a mix: level 5 with
  // chest progress 0 is a save-mismatch.
  const std::vector<Case> cases = {
      {"a win paid after its commit, the file as committed",
       {kOpenLine, "@ready 1 100", "@a 10 0.1 tap%20Canvas/TapToStartPanel",
        "@c+ ChessProgressKey=i:1 CurrentLevel=i:5", "@c.", "@c+ CurrencyKey=s:130", "@c.",
        "[info] coins +30 for win, balance 130", "@f 30 0.5", "@a 40 0.6 quit",
        "@final ChessProgressKey=i:1 CurrencyKey=s:130 CurrentLevel=i:5 IsNewUser=i:1", "@end 41"},
       Ending::Quit,
       won,
       {}},
      {"a balance committed and never logged",
       {kOpenLine, "@ready 1 100", "@c+ CurrencyKey=s:130", "@c.", "@f 30 0.5"},
       Ending::Quit,
       With(kStart, "CurrencyKey", "s:130"),
       {"unlogged-balance"}},
      {"a logged sum that does not add up",
       {kOpenLine, "@ready 1 100", "@c+ CurrencyKey=s:140", "@c.",
        "[info] coins +30 for win, balance 140"},
       Ending::Quit,
       With(kStart, "CurrencyKey", "s:140"),
       {"ledger-sum"}},
      {"a payment logged before its commit",
       {kOpenLine, "@ready 1 100", "[info] coins +30 for win, balance 130", "@c+ CurrencyKey=s:130",
        "@c.", "@f 30 0.5"},
       Ending::Quit,
       With(kStart, "CurrencyKey", "s:130"),
       {"ledger-not-committed"}},
      {"two win rewards for one win",
       {kOpenLine, "@ready 1 100", "@c+ ChessProgressKey=i:1 CurrentLevel=i:5", "@c.",
        "@c+ CurrencyKey=s:130", "@c.", "[info] coins +30 for win, balance 130",
        "@c+ CurrencyKey=s:220", "@c.", "[info] coins +90 for triple, balance 220"},
       Ending::Quit,
       With(won, "CurrencyKey", "s:220"),
       {"reward-twice"}},
      {"a skin granted that was owned already",
       {kOpenLine, "@ready 1 100", "@c+ UnlockedBall3=i:1", "@c.", "[info] ball Ball3 for chest",
        "@c+ UnlockedBall3=i:1", "@c.", "[info] ball Ball3 for challenge"},
       Ending::Quit,
       With(kStart, "UnlockedBall3", "i:1"),
       {"skin-granted-owned"}},
      {"a win stored without its chest progress",
       {kOpenLine, "@ready 1 100", "@c+ CurrentLevel=i:5", "@c."},
       Ending::Quit,
       With(kStart, "CurrentLevel", "i:5"),
       {"half-win"}},
      {"a file that lost a committed value at a normal quit",
       {kOpenLine, "@ready 1 100", "@c+ SoundKey=i:0", "@c.", "@end 10"},
       Ending::Quit,
       kStart,
       {"save-mismatch"}},
      {"a kill inside a commit that the file holds whole",
       {kOpenLine, "@ready 1 100", "@c+ ChessProgressKey=i:1 CurrentLevel=i:5"},
       Ending::Killed,
       With(With(kStart, "CurrentLevel", "i:5"), "ChessProgressKey", "i:1"),
       {}},
      {"a kill inside a commit that the file does not hold yet",
       {kOpenLine, "@ready 1 100", "@c+ ChessProgressKey=i:1 CurrentLevel=i:5"},
       Ending::Killed,
       kStart,
       {}},
      {"a kill inside a commit that the file holds half of",
       {kOpenLine, "@ready 1 100", "@c+ ChessProgressKey=i:1 CurrentLevel=i:5"},
       Ending::Killed,
       With(kStart, "CurrentLevel", "i:5"),
       {"save-mismatch"}},
      {"a kill between a payment's commit and its line",
       {kOpenLine, "@ready 1 100", "@c+ CurrencyKey=s:130", "@c."},
       Ending::Killed,
       With(kStart, "CurrencyKey", "s:130"),
       {}},
      {"a game that opened other values than the file holds",
       {"@open CurrencyKey=s:100 CurrentLevel=i:0"},
       Ending::Quit,
       kStart,
       {"save-misread"}},
      {"a stored balance read wrongly",
       {kOpenLine, "@ready 1 99.5"},
       Ending::Quit,
       kStart,
       {"balance-misread"}},
      {"errors and save faults in the log",
       {kOpenLine, "[error] BallPanel: no ballSpawnerTemplate",
        "[warning] Progress cannot be saved: the save file is read-only"},
       Ending::Quit,
       kStart,
       {"error-logged", "save-fault"}},
      {"a violation the game process found itself",
       {kOpenLine, "@ready 1 100", "@v stuck nothing%20moved"},
       Ending::Quit,
       kStart,
       {"stuck"}},
  };
  for (const Case& c : cases) {
    // A new checker for each case, so no ledger or reward carries over from the case before.
    SessionCheck check;
    check.BeginRun(File(kStart));
    for (const std::string& line : c.lines) check.Line(line);
    check.EndRun(c.how, File(c.after));
    EXPECT_EQ(Kinds(check), c.kinds) << c.what;
  }
}

// The ledger and the rewards are followed across runs: a kill is not a fresh start.
TEST(SessionCheckTest, ARewardPaidAgainAfterARestartIsPaidTwice) {
  // This one checker sees both runs. With a new one for the second run, the reward paid in the
  // first would be unknown.
  SessionCheck check;
  check.BeginRun(File(kStart));
  for (const char* line :
       {"@ready 1 100", "@c+ ChessProgressKey=i:1 CurrentLevel=i:5", "@c.", "@c+ CurrencyKey=s:130",
        "@c.", "[info] coins +30 for win, balance 130", "@f 300 5"}) {
    check.Line(line);
  }
  const Values paid = {{"CurrencyKey", "s:130"},
                       {"CurrentLevel", "i:5"},
                       {"ChessProgressKey", "i:1"},
                       {"IsNewUser", "i:1"}};
  // The win and its payment were both committed and logged before the kill, so the file must hold
  // them and the run ends without a violation.
  check.EndRun(Ending::Killed, File(paid));
  EXPECT_TRUE(Kinds(check).empty());
  // The second run starts from the paid file and commits no new win. Its sum is right, 130 + 30 =
  // 160, so the second reward for the same win is the one thing to report.
  check.BeginRun(File(paid));
  for (const char* line :
       {"@ready 1 130", "@c+ CurrencyKey=s:160", "@c.", "[info] coins +30 for win, balance 160"}) {
    check.Line(line);
  }
  check.EndRun(Ending::Quit, File(With(paid, "CurrencyKey", "s:160")));
  EXPECT_EQ(Kinds(check), std::vector<std::string>{"reward-twice"});
}

TEST(SessionCheckTest, BalancesWithAFractionAndOddStoredTextsAreFollowed) {
  SessionCheck check;
  // The fraction must survive the sum: 179.5 + 90 = 269.5, with the same figure in the commit, the
  // log line and the file.
  const Values odd = {{"CurrencyKey", "s:179.5"}};
  check.BeginRun(File(odd));
  for (const char* line : {"@open CurrencyKey=s:179.5", "@ready 1 179.5", "@c+ CurrencyKey=s:269.5",
                           "@c.", "[info] coins +90 for triple, balance 269.5", "@f 30 0.5"}) {
    check.Line(line);
  }
  check.EndRun(Ending::Quit, File({{"CurrencyKey", "s:269.5"}}));
  EXPECT_TRUE(Kinds(check).empty());

  // A stored text that is no number is put right by the game as it starts, without a payment.
  SessionCheck start;
  // The commit of 0 comes before "@ready" and has no payment line. The same kind of commit after
  // "@ready" is an unlogged-balance in the table above.
  start.BeginRun(File({{"CurrencyKey", "s:abc"}}));
  for (const char* line :
       {"@open CurrencyKey=s:abc", "@c+ CurrencyKey=s:0", "@c.", "@ready 1 0", "@f 30 0.5"}) {
    start.Line(line);
  }
  start.EndRun(Ending::Quit, File({{"CurrencyKey", "s:0"}}));
  EXPECT_TRUE(Kinds(start).empty());

  // An odd stored balance that start-up keeps, and a reward left pending paid on top of it.
  SessionCheck pending;
  // A payment before "@ready" has to count in the ledger: 0.1 + 30 = 30.1, then + 100 = 130.1. The
  // ready line gives the balance as 30.100000000000001, so a comparison with the stored 30.1 must
  // allow for rounding.
  pending.BeginRun(File({{"CurrencyKey", "s:0.1"}}));
  for (const char* line :
       {"@open CurrencyKey=s:0.1", "@c+ CurrencyKey=s:0.1", "@c.",
        "@c+ CurrencyKey=s:30.1 PendingWinLevel", "@c.", "[info] coins +30 for win, balance 30.1",
        "@ready 1 30.100000000000001", "@c+ CurrencyKey=s:130.1", "@c.",
        "[info] coins +100 for chest, balance 130.1", "@f 30 0.5"}) {
    pending.Line(line);
  }
  pending.EndRun(Ending::Quit, File({{"CurrencyKey", "s:130.1"}}));
  EXPECT_TRUE(Kinds(pending).empty());
}

}  // namespace

namespace {

// A level stored as text, or a chest progress out of range, is read by the game in a form of
// its own: its win is a win, with no jump and no half a win held against it.
TEST(SessionCheckTest, AWinFromValuesNoGameStoresIsStillAWin) {
  // The first start has its level as a text, the second a chest progress of 17. Both runs then
  // commit level 11 and chest progress 2, although 17 to 2 is no step of one.
  for (const Values& start : {Values{{"CurrentLevel", "s:10"}, {"ChessProgressKey", "i:1"}},
                              Values{{"CurrentLevel", "i:10"}, {"ChessProgressKey", "i:17"}}}) {
    SessionCheck check;
    check.BeginRun(File(start));
    // Neither start stores a balance, so the ledger begins at the 0 of the ready line and the
    // payment makes it 30.
    for (const char* line :
         {"@ready 1 0", "@c+ ChessProgressKey=i:2 CurrentLevel=i:11", "@c.", "@c+ CurrencyKey=s:30",
          "@c.", "[info] coins +30 for win, balance 30", "@f 30 0.5"}) {
      check.Line(line);
    }
    check.EndRun(
        Ending::Quit,
        File({{"CurrentLevel", "i:11"}, {"ChessProgressKey", "i:2"}, {"CurrencyKey", "s:30"}}));
    // The message names the start values, since both rounds of the loop share this expectation.
    EXPECT_TRUE(Kinds(check).empty())
        << start.at("CurrentLevel") << " " << start.at("ChessProgressKey");
  }
}

}  // namespace
