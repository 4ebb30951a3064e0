#include "foundation/Payments.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "foundation/RegisterUserDataTypes.h"
#include "foundation/UserDataManager.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::LogLevel;

// The player data on a real save file, so that "after the commit" can be checked on the file.
class PaymentsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterUserDataTypes();
    engine::EngineOptions o = Defaults();
    o.savePath = (saveDir_.path() / "save.db").string();
    Boot(o);
    engine::GameObject& holder = Make("UserDataManager");
    holder.SetActive(false);
    user_ = &holder.AddComponent<UserDataManager>();
    holder.SetActive(true);
    engine::Log::Clear();
  }

  UserDataManager& user() { return *user_; }

  // The payment lines of the log, in order.
  static std::vector<std::string> Ledger() {
    std::vector<std::string> lines;
    for (const auto& e : engine::Log::Entries()) {
      if (e.level != LogLevel::Info) continue;
      if (e.message.rfind("coins ", 0) == 0 || e.message.rfind("ball ", 0) == 0) {
        lines.push_back(e.message);
      }
    }
    return lines;
  }

  // The balance text as the save file holds it right now, read by another connection.
  std::string BalanceOnFile() const {
    sqlite3* db = nullptr;
    std::string text = "none";
    const std::string path = (saveDir_.path() / "save.db").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'CurrencyKey'", -1, &st,
                             nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
  }

 private:
  testing_support::TempFolder saveDir_{"payments"};
  UserDataManager* user_ = nullptr;
};

// Each line gives the change the balance really made and the balance after it, so the lines of
// a run add up to the balance: also where the balance meets its bounds.
TEST_F(PaymentsTest, EachPaymentIsOneLineWithTheChangeMadeAndTheBalanceAfter) {
  user().SetCurrency(100);
  Payments::Coins(30, Payments::kWin);
  Payments::Coins(-120, Payments::kBuy);
  Payments::Coins(-50, Payments::kBuy);  // more than is left: the balance stops at 0
  user().SetCurrency(1e15 - 10);
  Payments::Coins(90, Payments::kTriple);  // the most a player holds
  Payments::BallGranted(7, Payments::kChest);
  EXPECT_EQ(Ledger(),
            (std::vector<std::string>{
                "coins +30 for win, balance 130", "coins -120 for buy, balance 10",
                "coins -10 for buy, balance 0", "coins +10 for triple, balance 1000000000000000",
                "ball Ball7 for chest"}));
}

// Inside one player action the line waits for the commit of the whole action, and by then the
// save file already holds the balance it names: a kill can come between the commit and the
// line, never between the line and the commit.
TEST_F(PaymentsTest, TheLineComesAfterTheCommitThatHoldsIt) {
  user().SetCurrency(0);
  std::vector<std::string> seenOnFile;
  {
    engine::PlayerPrefs::Transaction action;
    Payments::Coins(50, Payments::kChest);
    {
      engine::PlayerPrefs::Transaction inner;
      Payments::Coins(20, Payments::kChest);
    }
    EXPECT_TRUE(Ledger().empty()) << "nothing is told before the action commits";
    EXPECT_EQ(BalanceOnFile(), "0");
    // Told after the payments' own lines, in the order they were asked for.
    engine::PlayerPrefs::AfterCommit([&] { seenOnFile.push_back(BalanceOnFile()); });
  }
  EXPECT_EQ(Ledger(), (std::vector<std::string>{"coins +50 for chest, balance 50",
                                                "coins +20 for chest, balance 70"}));
  EXPECT_EQ(seenOnFile, (std::vector<std::string>{"70"}));

  // Outside an action the line follows the write at once.
  Payments::Coins(30, Payments::kWin);
  EXPECT_EQ(Ledger().back(), "coins +30 for win, balance 100");
  EXPECT_EQ(BalanceOnFile(), "100");
}

}  // namespace
