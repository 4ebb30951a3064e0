#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/SaveUnreadable.h"
#include "foundation/UserDataManager.h"
#include "game/GameStart.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/ui/Label.h"
#include "tests/support/SaveFixtures.h"
#include "tests/support/TestWorld.h"

using namespace save_fixtures;

namespace {

// The whole game booted on a save that another process holds locked, as the program boots it.
class SaveUnreadableTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    WriteProgress(dir_.File(), "WAL");
    holder_ = std::make_unique<LockHolder>(
        dir_.File(),
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; UPDATE prefs SET value = value; COMMIT;");
    ASSERT_TRUE(holder_->holding());
    engine::EngineOptions o = GameDefaults();
    o.savePath = dir_.File();
    Boot(o);
    StartHeadlessGame(*engine);
    BootGame(*engine, kBootScene, [this] { ++beforeBoot_; });
    Step(2);
  }

  SaveUnreadable* Screen() { return engine->FindObjectOfType<SaveUnreadable>(); }
  std::string Text(const char* path) {
    engine::GameObject* o = engine->FindByPath(path, true);
    return o ? o->GetComponent<engine::Label>()->text() : "(no " + std::string(path) + ")";
  }
  // Frames, at the pace of the clock, until `done` or a few of the store's retries have passed.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 3 * engine::Store::kRetryInterval;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  bool GameBuilt() { return UserDataManager::Instance() != nullptr; }

  TempDir dir_;
  std::unique_ptr<LockHolder> holder_;
  int beforeBoot_ = 0;
};

TEST_F(SaveUnreadableTest, NothingIsBuiltUntilTheSaveReadsAndThenItIsPlayedFromIt) {
  ASSERT_TRUE(Screen());
  EXPECT_FALSE(GameBuilt()) << "a game was built from a store without the player's progress";
  EXPECT_EQ(beforeBoot_, 0);
  EXPECT_EQ(Text("Canvas/SaveUnreadable/Panel/Reason"), "Another program is using the save file.");

  // RETRY while the lock stands: said so, and still nothing built.
  Tap("Canvas/SaveUnreadable/Panel/Retry");
  EXPECT_EQ(Text("Canvas/SaveUnreadable/Panel/Status"), SaveUnreadable::kStillUnreadable);
  Step(3);
  EXPECT_FALSE(GameBuilt());

  holder_->Release();
  Tap("Canvas/SaveUnreadable/Panel/Retry");
  Step(3);
  EXPECT_FALSE(Screen());
  ASSERT_TRUE(GameBuilt());
  EXPECT_EQ(UserDataManager::Instance()->CurrentLevel(), 12);
  EXPECT_EQ(UserDataManager::Instance()->Currency(), 250);
  EXPECT_EQ(beforeBoot_, 1);
  EXPECT_EQ(engine->store().fault(), engine::SaveFault::None);
  // The boot scene's loading manager found itself alone and loaded the game's scenes.
  EXPECT_TRUE(engine->GetSceneByName("Game"));
  EXPECT_FALSE(engine->GetSceneByName(kSaveUnreadableScene));
}

TEST_F(SaveUnreadableTest, TheStoresOwnRetriesStartTheGameWithoutATap) {
  EXPECT_FALSE(FramesUntil([&] { return GameBuilt(); }));
  holder_->Release();
  ASSERT_TRUE(FramesUntil([&] { return GameBuilt(); }));
  EXPECT_EQ(UserDataManager::Instance()->CurrentLevel(), 12);
}

TEST_F(SaveUnreadableTest, PlayAnywayPlaysWithoutTheFileAndSaysWhenItCanBeReadAgain) {
  Tap("Canvas/SaveUnreadable/Panel/PlayAnyway");
  Step(3);
  ASSERT_TRUE(GameBuilt());
  EXPECT_EQ(UserDataManager::Instance()->CurrentLevel(), 0);
  EXPECT_TRUE(engine->store().playingWithoutFile());
  EXPECT_EQ(Text("Canvas/SaveNotice/Panel/Title"), "PROGRESS WILL NOT BE KEPT");
  // A second tap on a screen that is gone does nothing; a press of its button neither.
  if (SaveUnreadable* screen = Screen()) screen->OnPlayAnywayButtonClick();
  UserDataManager::Instance()->SetCurrentLevel(5);

  holder_->Release();
  ASSERT_TRUE(FramesUntil([&] { return engine->store().readableAgain(); }));
  EXPECT_EQ(Committed(dir_.File(), "CurrentLevel"), "12") << "the run without the file reached it";
}

}  // namespace
