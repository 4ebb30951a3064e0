/*
 * Checks the on-screen notice that tells the player about trouble with the save file, using the
 * game's own banner template. Each test first puts the save path into a bad state, then starts an
 * engine on it and reads the banner's panel and texts. The states are a folder in the file's
 * place, a damaged file and a file locked by another holder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/RegisterUserDataTypes.h"
#include "foundation/SaveNotice.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/SaveFixtures.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The game's own banner, from its data, over a save path where a folder stands.
class SaveNoticeTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterUserDataTypes();
    // The process id keeps test runs that go on at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("poddrop-notice-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "save.db");
    engine::Log::SetEcho(false);
    engine::EngineOptions o = GameDefaults();
    o.savePath = (dir_ / "save.db").string();
    Boot(o);
    engine::InstallUi(*engine);
  }
  void TearDown() override {
    // The world goes first so that the store is closed before its folder is deleted. The error
    // code keeps a failed removal from throwing.
    TestWorld::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SaveNoticeTest, ShowsWhileProgressCannotBeSavedAndGoesOnceItIs) {
  engine::GameObject& notice = engine->Instantiate(*engine->assets().GetTemplate("ui/SaveNotice"));
  Step(2);
  auto* banner = notice.GetComponent<SaveNotice>();
  ASSERT_TRUE(banner && banner->Panel());
  EXPECT_TRUE(banner->Panel()->activeInHierarchy());
  auto* reason = engine->FindByPath("SaveNotice/Panel/Reason")->GetComponent<engine::Label>();
  EXPECT_EQ(reason->text(), "\"save.db\" is a folder, not a save file.");

  // Gives the store something unsaved, so the later check that nothing is left unsaved has a value
  // behind it.
  engine->store().SetInt("CurrentLevel", 4);
  fs::remove_all(dir_ / "save.db");
  // Frames alone bring the retry, and the banner goes with the fault.
  const auto deadline = std::chrono::steady_clock::now() + 3 * engine::Store::kRetryInterval;
  while (banner->Panel()->activeInHierarchy() && std::chrono::steady_clock::now() < deadline) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(banner->Panel()->activeInHierarchy());
  EXPECT_TRUE(fs::is_regular_file(dir_ / "save.db"));
  EXPECT_FALSE(engine->store().unsaved());
}

// The game's banner over a save that is in trouble of another kind: damaged, or unreadable.
class SaveNoticeTroubleTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterUserDataTypes();
    engine::Log::SetEcho(false);
  }
  // Kept apart from SetUp because the save file has to be prepared before the engine opens it, and
  // because one test starts twice.
  void Start() {
    engine::EngineOptions o = GameDefaults();
    o.savePath = dir_.File();
    Boot(o);
    engine::InstallUi(*engine);
    engine->Instantiate(*engine->assets().GetTemplate("ui/SaveNotice"));
    Step(2);
  }
  // Passes true so that the panel is also found while it is hidden.
  engine::GameObject* Panel() { return engine->FindByPath("SaveNotice/Panel", true); }
  std::string Text(const char* path) {
    return engine->FindByPath(path, true)->GetComponent<engine::Label>()->text();
  }
  save_fixtures::TempDir dir_;
};

TEST_F(SaveNoticeTroubleTest, ADamagedSaveMovedAsideIsToldOnceForAFewSeconds) {
  {
    // The inner scope closes the store before the file's length is forced from outside.
    auto store = engine::Store::OpenFile(dir_.File());
    for (int i = 0; i < 8; ++i) store->SetInt("Key" + std::to_string(i), i);
  }
  fs::resize_file(dir_.File(), 8192);
  Start();
  ASSERT_TRUE(Panel()->activeInHierarchy());
  EXPECT_EQ(Text("SaveNotice/Panel/Title"), SaveNotice::kDamagedTitle);
  EXPECT_EQ(Text("SaveNotice/Panel/Reason"), SaveNotice::kDamagedReason);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, engine->store().damagedFileKept()))
      << "the log names the kept file";
  RunFor(static_cast<float>(SaveNotice::kDamagedSeconds) + 0.5f);
  EXPECT_FALSE(Panel()->activeInHierarchy());
  // Once: the notice does not come back, and the next start has nothing to tell.
  RunFor(2);
  EXPECT_FALSE(Panel()->activeInHierarchy());
  // The first engine must let go of the save before a second one starts on the same path.
  engine.reset();
  Start();
  EXPECT_FALSE(Panel()->activeInHierarchy());
}

TEST_F(SaveNoticeTroubleTest, PlayingWithoutAnUnreadableSaveSaysNothingIsKept) {
  save_fixtures::WriteProgress(dir_.File());
  // Holds an exclusive lock until the test ends, so the engine meets a save that exists but cannot
  // be read.
  save_fixtures::LockHolder holder(dir_.File(), "BEGIN EXCLUSIVE;");
  ASSERT_TRUE(holder.holding());
  Start();
  ASSERT_TRUE(engine->store().unread());
  engine->store().PlayWithoutFile();
  Step();
  ASSERT_TRUE(Panel()->activeInHierarchy());
  EXPECT_EQ(Text("SaveNotice/Panel/Title"), SaveNotice::kWithoutFileTitle);
  EXPECT_EQ(Text("SaveNotice/Panel/Reason"), "Another program is using the save file.");
}

}  // namespace
