/*
 * Overwrites the boot scene in a temporary copy of the game data with one whose LoadingManager
 * object carries no component, and expects a DataError that names both the scene file and the
 * component. SetUp prepares the folder before an engine exists, and each test then calls Start to
 * boot from it. One test gets the error straight from BootGame, the other only after tapping past
 * the screen shown for a locked save.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/SaveUnreadable.h"
#include "game/GameStart.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "tests/support/SaveFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

using namespace save_fixtures;
using ::testing::HasSubstr;

namespace {

// The game's data with a boot scene that has no loading manager: booted, it would load nothing
// and leave a black screen, straight away or after the screen of an unreadable save.
class BootSceneTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy(POD_TEST_DATA_DIR, data_.path(), fs::copy_options::recursive);
    // Writes into the copy, so the shipped scene stays untouched. The object keeps its name but
    // has no component list, which shows that the name alone is not enough.
    std::ofstream(data_.path() / "scenes/Boot.json", std::ios::trunc)
        << R"({"objects": [{"name": "LoadingManager"}]})";
  }
  void Start(const std::string& savePath = "") {
    engine::EngineOptions o = GameDefaults();
    o.dataDir = data_.string();
    o.savePath = savePath;
    Boot(o);
    StartHeadlessGame(*engine);
  }
  static void ExpectNamed(const engine::DataError& e) {
    EXPECT_THAT(e.what(), HasSubstr("scenes/Boot.json"));
    EXPECT_THAT(e.what(), HasSubstr("no active ZintGames::LoadingManager"));
  }

  testing_support::TempFolder data_{"bootdata"};
};

TEST_F(BootSceneTest, WithoutItsLoadingManagerTheBootIsADataError) {
  Start();
  try {
    BootGame(*engine, kBootScene);
    ADD_FAILURE() << "a boot scene that loads nothing was taken";
  } catch (const engine::DataError& e) {
    ExpectNamed(e);
  }
}

TEST_F(BootSceneTest, AfterTheUnreadableSaveScreenItIsADataErrorToo) {
  TempDir dir;
  WriteProgress(dir.File(), "WAL");
  // In exclusive locking mode SQLite keeps its file lock after the COMMIT, so the save stays
  // locked for as long as the holder lives. It must be taken before Start opens the same file.
  auto holder = std::make_unique<LockHolder>(
      dir.File(),
      "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; UPDATE prefs SET value = value; COMMIT;");
  ASSERT_TRUE(holder->holding());
  Start(dir.File());
  BootGame(*engine, kBootScene);
  Step(2);
  ASSERT_NE(engine->FindObjectOfType<SaveUnreadable>(), nullptr);
  Tap("Canvas/SaveUnreadable/Panel/PlayAnyway");
  try {
    // Here the error comes out of the frames after the tap, so the try block surrounds Step and
    // not BootGame.
    Step(3);
    ADD_FAILURE() << "a boot scene that loads nothing was taken";
  } catch (const engine::DataError& e) {
    ExpectNamed(e);
  }
}

}  // namespace
