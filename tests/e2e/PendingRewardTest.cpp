// A phone ends a game in the background without warning. These runs end the real program with
// SIGKILL (the script's `kill`) at the moments where a reward was earned and not yet paid, start
// it again on the same save, and check that the reward comes back exactly once, and that the
// payments the log names always add up to the stored balance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/RunSupport.h"
#include "tests/e2e/StateDumps.h"
#include "tests/support/SaveFixtures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The four balls of the first level dropped one after another into the cup, and the win check
// filled: the run stands where the popups after the win are open.
const std::vector<std::string> kWinTheCup = {
    "tap Canvas/TapToStartPanel",       "wait 1.5", "tap Canvas/BallPanel/BallSpawner", "wait 1.2",
    "tap Canvas/BallPanel/BallSpawner", "wait 1.2", "tap Canvas/BallPanel/BallSpawner", "wait 1.2",
    "tap Canvas/BallPanel/BallSpawner", "wait 6"};

const char* const kChest = "Canvas/PopupLayer/PopupChess/Panel/Chests/ChessItem/Body/Tile";

// One save and a copy of the game's data in which every level, and the first challenge, is the
// cup of the first level, so a short script wins any of them.
class PendingRewardTest : public ::testing::Test {
 protected:
  PendingRewardTest() : dir_("pending") {
    fs::copy(POD_DATA, Data(), fs::copy_options::recursive);
    for (const char* list : {"Start", "Loop"}) {
      const std::string file = Data() + "/levellists/" + list + ".json";
      std::ofstream(file) << R"({"LevelTables": ["levels/Start01"]})";
    }
    const std::string cup = Data() + "/challenges/Cup.json";
    json challenge = ReadJson(cup);
    challenge["challengeLevel"] = "levels/Start01";
    std::ofstream(cup) << challenge.dump();
  }

  std::string Data() const { return dir_.path() + "/data"; }
  std::string Save() const { return dir_.path() + "/save.db"; }

  // A player who has played before, with these integers stored.
  void WriteSave(const std::vector<std::pair<std::string, int>>& values) const {
    std::string sql =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
        "('int','float','string')), value NOT NULL);";
    for (const auto& [key, value] : values) {
      sql += "INSERT INTO prefs VALUES ('" + key + "', 'int', " + std::to_string(value) + ");";
    }
    std::string error;
    ASSERT_TRUE(save_fixtures::Sql(Save(), sql, &error)) << error;
  }

  // Plays `lines` on the save; the run's output is added to everything printed so far.
  RunResult Play(const std::vector<std::string>& lines, const std::string& ads = "fail-load") {
    const std::string script = dir_.WriteScript("run" + std::to_string(++runs_) + ".txt", lines);
    RunResult r =
        RunGame("--headless --seed " + std::to_string(runs_) + " --ads " + ads + " --data " +
                Data() + " --script " + script + " --save-dir " + dir_.path());
    output_ += r.output;
    return r;
  }
  static bool Killed(const RunResult& r) { return r.status == -1 || r.status == 128 + 9; }

  std::optional<std::string> Stored(const std::string& key) const {
    return save_fixtures::Committed(Save(), key);
  }
  long long Balance() const { return std::stoll(Stored("CurrencyKey").value_or("0")); }

  // The payment lines of every run so far, in order.
  std::vector<std::string> Ledger() const {
    std::vector<std::string> lines;
    const std::regex line(R"(\[info\] ((coins [+-]\d+|ball Ball\d+) for \w+.*))");
    for (std::sregex_iterator it(output_.begin(), output_.end(), line), end; it != end; ++it) {
      lines.push_back((*it)[1]);
    }
    return lines;
  }
  // What the coin lines add up to, from a balance of 0.
  long long LedgerSum() const {
    long long sum = 0;
    const std::regex coins(R"(^coins ([+-]\d+) for)");
    for (const std::string& l : Ledger()) {
      std::smatch m;
      if (std::regex_search(l, m, coins)) sum += std::stoll(m[1]);
    }
    return sum;
  }
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const std::string& l : Ledger()) n += l.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string Dump(const std::string& name) const { return dir_.path() + "/" + name; }
  int LevelFinishReports() const {
    std::ifstream lines(dir_.path() + "/analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
      n += json::parse(line)["name"] == "level_finish" ? 1 : 0;
    }
    return n;
  }

  const std::string& output() const { return output_; }

 private:
  ScratchDir dir_;
  int runs_ = 0;
  std::string output_;
};

bool HasPopup(const json& state, const std::string& name) {
  for (const auto& p : state["popups"]) {
    if (p == name) return true;
  }
  return false;
}

std::vector<std::string> Then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct FlyingCase {
  const char* name;
  const char* ads;
  std::vector<std::string> take;
  int coins;
  const char* line;
};

void PrintTo(const FlyingCase& c, std::ostream* os) {
  *os << c.name;
}

class FlyingCoinsTest : public PendingRewardTest,
                        public ::testing::WithParamInterface<FlyingCase> {};

// The reward chosen, the coins on their way to the counter: a kill then used to lose them.
// The next start pays exactly what was chosen, at once, and offers no second choice.
TEST_P(FlyingCoinsTest, AKillWhileTheCoinsFlyPaysThemAtTheNextStart) {
  const FlyingCase& c = GetParam();
  const RunResult killed = Play(Then(Then(kWinTheCup, c.take), {"kill", "wait 60"}), c.ads);
  ASSERT_TRUE(Killed(killed)) << killed.output;
  EXPECT_EQ(Balance(), 0) << "the coins were still flying";
  EXPECT_EQ(Stored("PendingWinLevel"), "1");
  EXPECT_EQ(Stored("PendingWinCoins"), std::to_string(c.coins));
  EXPECT_EQ(Stored("CurrentLevel"), "1");

  const RunResult back = Play({"wait 1", "dump " + Dump("back.json"), "quit"}, c.ads);
  ASSERT_EQ(back.status, 0) << back.output;
  const json state = ReadJson(Dump("back.json"));
  EXPECT_FALSE(HasPopup(state, "PopupWin")) << state["popups"].dump();
  EXPECT_EQ(Balance(), c.coins);
  EXPECT_FALSE(Stored("PendingWinLevel")) << "paid and cleared in one commit";
  EXPECT_EQ(Ledger(), (std::vector<std::string>{c.line}));
  EXPECT_NE(back.output.find("is paid without its popup"), std::string::npos) << back.output;
  EXPECT_EQ(LevelFinishReports(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, FlyingCoinsTest,
    ::testing::Values(FlyingCase{"Next",
                                 "fail-load",
                                 {"wait 2", "tap Canvas/PopupLayer/PopupWin/Panel/Next",
                                  "wait 0.8"},
                                 30,
                                 "coins +30 for win, balance 30"},
                      FlyingCase{"Triple",
                                 "watch",
                                 // The five-second video, its reward, and the coins on their way.
                                 {"tap Canvas/PopupLayer/PopupWin/Panel/Triple", "wait 6"},
                                 90,
                                 "coins +90 for triple, balance 90"}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed with the win popup open and nothing chosen: the next start opens it again for the same
// level, the triple offer with it, and the finish is reported once.
TEST_F(PendingRewardTest, AKillBeforeTheChoiceOpensTheWinPopupAgainWithItsTripleOffer) {
  const RunResult killed = Play(Then(kWinTheCup, {"wait 1", "kill", "wait 60"}));
  ASSERT_TRUE(Killed(killed)) << killed.output;
  EXPECT_EQ(Stored("PendingWinLevel"), "1");
  EXPECT_EQ(Stored("PendingWinCoins"), "0");

  // The ad network has a video loaded two seconds after the start.
  const RunResult back = Play({"wait 1", "dump " + Dump("back.json"), "wait 2",
                               "tap Canvas/PopupLayer/PopupWin/Panel/Triple", "wait 10",
                               "dump " + Dump("paid.json"), "quit"},
                              "watch");
  ASSERT_EQ(back.status, 0) << back.output;
  const json reopened = ReadJson(Dump("back.json"));
  EXPECT_TRUE(HasPopup(reopened, "PopupWin")) << reopened["popups"].dump();
  EXPECT_EQ(StoredInt(reopened, "CurrentLevel"), 1) << "the same level, not won twice";
  const json paid = ReadJson(Dump("paid.json"));
  EXPECT_FALSE(HasPopup(paid, "PopupWin")) << paid["popups"].dump();
  EXPECT_EQ(Balance(), 90);
  EXPECT_EQ(Ledger(), (std::vector<std::string>{"coins +90 for triple, balance 90"}));
  EXPECT_FALSE(Stored("PendingWinLevel"));
  EXPECT_EQ(LevelFinishReports(), 1);
}

// Killed after the first chest: its coins are kept, and the next start opens the chest popup
// with the two keys left, then the win popup with the win's reward.
TEST_F(PendingRewardTest, AKillAfterOneChestKeepsTheOtherKeysAndTheWinReward) {
  WriteSave({{"CurrentLevel", 7}, {"ChessProgressKey", 3}});
  const RunResult killed =
      Play(Then(kWinTheCup, {"tap " + std::string(kChest) + "#4", "wait 1", "kill", "wait 60"}));
  ASSERT_TRUE(Killed(killed)) << killed.output;
  ASSERT_EQ(Ledger().size(), 1u) << killed.output;
  EXPECT_EQ(Balance(), LedgerSum());
  EXPECT_EQ(Stored("PendingChestKeys"), "2");
  EXPECT_EQ(Stored("PendingWinLevel"), "8");
  EXPECT_EQ(Stored("CurrentLevel"), "8");

  const RunResult back = Play(
      {"wait 1", "dump " + Dump("chest.json"), "tap " + std::string(kChest), "wait 0.5",
       "tap " + std::string(kChest) + "#1", "wait 3", "dump " + Dump("offer.json"),
       "tap Canvas/PopupLayer/PopupChess/Panel/Close", "wait 3",
       "tap Canvas/PopupLayer/PopupWin/Panel/Next", "wait 3", "dump " + Dump("paid.json"), "quit"});
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_TRUE(HasPopup(ReadJson(Dump("chest.json")), "PopupChess"));
  // The first keys spent: the offer of three more for a video, and the way out.
  EXPECT_EQ(ReadJson(Dump("offer.json"))["store"]["PendingChestKeys"]["value"], 0);
  const json paid = ReadJson(Dump("paid.json"));
  EXPECT_FALSE(HasPopup(paid, "PopupWin")) << paid["popups"].dump();
  EXPECT_FALSE(HasPopup(paid, "PopupChess")) << paid["popups"].dump();
  EXPECT_EQ(Count("for chest"), 3) << output();
  EXPECT_EQ(Count("coins +30 for win"), 1) << output();
  EXPECT_EQ(Balance(), LedgerSum());
  for (const char* key : {"PendingChestKeys", "PendingChestExtra", "PendingWinLevel"}) {
    EXPECT_FALSE(Stored(key)) << key;
  }
}

// A challenge won and killed before the claim: it stays passed (it used to read failed, and
// its retry cost a video), and the next start offers the claim, which pays once.
TEST_F(PendingRewardTest, AChallengeWonAndKilledBeforeTheClaimStaysPassedWithItsRewardWaiting) {
  WriteSave({{"CurrentLevel", 2}});
  const std::vector<std::string> playTheCup = {
      "tap Canvas/TapToStartPanel",
      "wait 1",
      "tap Canvas/GamePanel/Challenges",
      "wait 1",
      "tap Canvas/PopupLayer/PopupChallenge/Panel/Content/ChallengeItem/Right/Play",
      "wait 5"};
  std::vector<std::string> drops(kWinTheCup.begin() + 2, kWinTheCup.end());
  const RunResult killed =
      Play(Then(Then(playTheCup, drops), {"dump " + Dump("won.json"), "kill", "wait 60"}));
  ASSERT_TRUE(Killed(killed)) << killed.output;
  ASSERT_TRUE(HasPopup(ReadJson(Dump("won.json")), "PopupWinChallenge"));
  EXPECT_EQ(Stored("challengeState1"), "2");
  EXPECT_EQ(Stored("PendingChallenge"), "1");
  EXPECT_EQ(Balance(), 0);

  const RunResult back = Play({"wait 1", "dump " + Dump("claim.json"),
                               "tap Canvas/PopupLayer/PopupWinChallenge/Panel/Claim", "wait 1",
                               "dump " + Dump("claimed.json"), "quit"});
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_TRUE(HasPopup(ReadJson(Dump("claim.json")), "PopupWinChallenge"));
  const json claimed = ReadJson(Dump("claimed.json"));
  EXPECT_TRUE(claimed["popups"].empty()) << claimed["popups"].dump();
  EXPECT_EQ(claimed["level"]["challenge"], false);
  EXPECT_EQ(Ledger(), (std::vector<std::string>{"coins +100 for challenge, balance 100"}));
  EXPECT_EQ(Balance(), 100);
  EXPECT_EQ(Stored("challengeState1"), "2");
  EXPECT_FALSE(Stored("PendingChallenge"));

  // Nothing more to claim at the start after.
  const RunResult later = Play({"wait 1", "dump " + Dump("later.json"), "quit"});
  ASSERT_EQ(later.status, 0) << later.output;
  EXPECT_TRUE(ReadJson(Dump("later.json"))["popups"].empty());
  EXPECT_EQ(Balance(), 100);
}

}  // namespace
