#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "tests/support/SaveFixtures.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SaveFault;
using engine::Store;
using namespace save_fixtures;

namespace {

// What a case did to the save file, and how to undo it.
struct Trouble {
  std::unique_ptr<LockHolder> holder;
  std::unique_ptr<Mount> mount;
  std::function<void()> undo;
  // Works for either kind of trouble, as it skips whichever member was not set.
  void End() {
    if (holder) holder->Release();
    if (undo) undo();
  }
};

struct FaultCase {
  std::string name;
  std::string journal;  // of the file holding the progress
  // Puts the file in trouble; returns why that cannot be done here, or nothing.
  std::function<std::string(const TempDir&, Trouble&)> make;
  // The fault expected once a write has met the trouble; at open a lock may not show yet.
  SaveFault fault;
  bool readAtOpen;     // whether the store still sees the progress on the file
  bool savedOnceOver;  // whether what was kept in memory reaches the file when the trouble ends
};

// The holder goes into the Trouble before the check, so the lock outlives this call and lasts
// until End releases it.
std::string Hold(const TempDir& dir, Trouble& t, const std::string& sql) {
  t.holder = std::make_unique<LockHolder>(dir.File(), sql);
  return t.holder->holding() ? "" : "the second process could not take its lock";
}

// undo is set only after the permissions were really changed. It captures the path by value
// because it runs long after the argument is gone.
std::string Unwritable(const std::string& path, Trouble& t) {
  std::string why;
  if (!MakeUnwritable(path, why)) return why;
  t.undo = [path] { MakeWritable(path); };
  return "";
}

// The save's folder on a disk of its own that is full to the last byte.
std::string FullDisk(const TempDir& d, Trouble& t) {
  std::string why;
  t.mount = Mount::SmallDisk(d.path().string(), 256 * 1024, why);
  if (!t.mount) return why;
  t.mount->Fill();
  t.undo = [m = t.mount.get()] { m->Free(); };
  return "";
}

// The save's folder on a file system mounted read-only.
std::string ReadOnlyFileSystem(const TempDir& d, Trouble& t) {
  std::string why;
  t.mount = Mount::ReadOnly(d.path().string(), why);
  if (!t.mount) return why;
  t.undo = [m = t.mount.get()] { m->MakeWritable(); };
  return "";
}

// Writes the row's own value back: SQLite takes the write lock, yet the level stays 12 for the
// later checks.
const char* kTouch = "UPDATE prefs SET value = value WHERE key = 'CurrentLevel';";
// A write transaction that another process keeps open: the file is busy.
const std::string kHoldWrite = std::string("BEGIN IMMEDIATE;") + kTouch;

std::vector<FaultCase> FaultCases() {
  return {
      {"ReadOnlyFile", "DELETE",
       [](const TempDir& d, Trouble& t) { return Unwritable(d.File(), t); }, SaveFault::ReadOnly,
       true, true},
      {"ReadOnlyFolder", "DELETE",
       [](const TempDir& d, Trouble& t) { return Unwritable(d.path().string(), t); },
       SaveFault::ReadOnly, true, true},
      {"ReadOnlyFolderOfAWalFile", "WAL",
       [](const TempDir& d, Trouble& t) { return Unwritable(d.path().string(), t); },
       SaveFault::ReadOnly, true, true},
      {"WriteTransactionWithRollbackJournal", "DELETE",
       [](const TempDir& d, Trouble& t) { return Hold(d, t, kHoldWrite); }, SaveFault::Busy, true,
       true},
      {"ExclusiveTransactionWithRollbackJournal", "DELETE",
       [](const TempDir& d, Trouble& t) { return Hold(d, t, "BEGIN EXCLUSIVE;"); }, SaveFault::Busy,
       false, false},
      {"WriteTransactionWithWal", "WAL",
       [](const TempDir& d, Trouble& t) { return Hold(d, t, kHoldWrite); }, SaveFault::Busy, true,
       true},
      {"FullDiskWithTheLogEmpty", "WAL", FullDisk, SaveFault::DiskFull, true, true},
      {"FullDiskWithARollbackJournal", "DELETE", FullDisk, SaveFault::DiskFull, true, true},
      {"ReadOnlyFileSystem", "WAL", ReadOnlyFileSystem, SaveFault::ReadOnly, true, true},
      {"WalInExclusiveLockingMode", "WAL",
       [](const TempDir& d, Trouble& t) {
         return Hold(
             d, t,
             std::string("PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE;") + kTouch + "COMMIT;");
       },
       SaveFault::Busy, false, false},
  };
}

// Each test has a save folder of its own and a log cleared and kept off the terminal.
class SaveFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
  }

  TempDir dir;
  // Built from dir, so it has to be declared after it; members are initialised in order of
  // declaration.
  const std::string file = dir.File();
};

class SaveFaultTest : public SaveFolderTest, public testing::WithParamInterface<FaultCase> {};
class SaveFileTest : public SaveFolderTest {};

TEST_P(SaveFaultTest, ProgressStaysIntactTheGameGoesOnAndSaysSo) {
  const FaultCase& c = GetParam();
  WriteProgress(file, c.journal);
  Trouble trouble;
  if (const std::string why = c.make(dir, trouble); !why.empty()) GTEST_SKIP() << why;

  auto store = Store::OpenFile(file);
  EXPECT_TRUE(dir.Named("save.db.corrupt-").empty()) << "a healthy file was moved aside";
  // Whatever of the file can be read is read; what cannot is never stood in for.
  EXPECT_EQ(store->unread(), !c.readAtOpen);
  EXPECT_EQ(store->GetInt("CurrentLevel"), c.readAtOpen ? 12 : 0);
  // A lock, or a full disk under a rollback journal, shows only when a write meets it.
  if (store->fault() != SaveFault::None) {
    EXPECT_EQ(store->fault(), c.fault);
  }
  if (c.fault == SaveFault::Busy && c.readAtOpen) {
    EXPECT_EQ(store->fault(), SaveFault::None);
  }
  if (c.journal == "WAL" && c.fault != SaveFault::Busy) {
    EXPECT_EQ(store->fault(), c.fault) << "a WAL file that cannot be written shows it at once";
  }

  // A win: two keys, one action, made inside a frame.
  const auto start = std::chrono::steady_clock::now();
  {
    Store::Transaction win(*store);
    store->SetInt("CurrentLevel", 13);
    store->SetInt("ChessProgressKey", 1);
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, std::chrono::milliseconds(500)) << "the write waited out the lock in a frame";
  EXPECT_EQ(store->GetInt("CurrentLevel"), 13);
  EXPECT_EQ(store->GetInt("ChessProgressKey"), 1);
  EXPECT_EQ(store->fault(), c.fault);
  EXPECT_TRUE(store->unsaved());
  EXPECT_FALSE(store->faultText().empty());
  EXPECT_TRUE(engine::Log::Contains(
      LogLevel::Warning, c.readAtOpen ? "Progress cannot be saved" : "Progress cannot be read"));
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, file));

  trouble.End();
  EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
  EXPECT_EQ(store->SaveNow(Store::kWriteWaitMilliseconds), c.savedOnceOver);
  if (c.savedOnceOver) {
    EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
    EXPECT_EQ(Committed(file, "ChessProgressKey"), "1");
    EXPECT_EQ(store->fault(), SaveFault::None);
    EXPECT_FALSE(store->unsaved());
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "Progress is saved again"));
  } else {
    // Read nothing, so write nothing: this run's values over the file would lose its progress.
    EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
    EXPECT_EQ(store->fault(), c.fault);
    EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "the file is left as it is"));
    // Once it reads, its progress is what the store holds, and writes reach it again.
    EXPECT_TRUE(store->TryRead(Store::kWriteWaitMilliseconds));
    EXPECT_FALSE(store->unread());
    EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
    EXPECT_EQ(store->GetInt("ChessProgressKey"), 0);
    EXPECT_EQ(store->fault(), SaveFault::None);
    store->SetInt("CurrentLevel", 13);
    EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
  }
  store.reset();
  EXPECT_EQ(Integrity(file), "ok");
  EXPECT_EQ(Committed(file, "CurrencyKey"), "250");
}

// Each case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SaveFaultTest, testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SaveFileTest, AFolderNamedLikeTheSaveFileGetsItsOwnWordsAndPlayGoesOn) {
  fs::create_directories(file);
  std::ofstream(fs::path(file) / "keep.txt") << "the player's own file";
  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->fault(), SaveFault::NotAFile);
  EXPECT_EQ(store->faultText(), "\"save.db\" is a folder, not a save file.");
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, file + " is a folder, not a save file"));
  store->SetInt("CurrentLevel", 3);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
  EXPECT_TRUE(fs::exists(fs::path(file) / "keep.txt")) << "the folder must be left alone";

  // With the folder gone the path is free, and SaveNow has to create the file and write the level
  // kept in memory.
  fs::remove_all(file);
  EXPECT_TRUE(store->SaveNow(Store::kWriteWaitMilliseconds));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "3");
  EXPECT_EQ(store->fault(), SaveFault::None);
}

TEST_F(SaveFileTest, AFullDiskKeepsTheWinInMemoryUntilThereIsRoom) {
  WriteProgress(file);
  auto store = Store::OpenFile(file);
  ASSERT_EQ(store->fault(), SaveFault::None);

  // The file system refuses to let any file grow, as a full disk does.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // turns into a failed write that the store can report.
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
  // one again below.
  tight.rlim_cur = 1;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  {
    Store::Transaction win(*store);
    store->SetInt("CurrentLevel", 13);
    store->SetInt("ChessProgressKey", 1);
  }
  // The fault is copied and checked later, because the limit covers the whole process and would
  // also hit a test report being written to a file.
  const SaveFault fault = store->fault();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(fault, SaveFault::DiskFull);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 13);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "is full"));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
  EXPECT_TRUE(store->SaveNow(Store::kWriteWaitMilliseconds));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
  EXPECT_EQ(Committed(file, "ChessProgressKey"), "1");
}

TEST_F(SaveFileTest, ADamagedTablePageIsMovedAsideAndTheReadableRowsAreKept) {
  WriteProgress(file);
  std::string filler = "BEGIN;";
  // 300 values of 120 characters make 36000 bytes, more than eight pages of 4096, so the last page
  // lies well away from the progress rows written first.
  for (int i = 0; i < 300; ++i) {
    filler += "INSERT INTO prefs VALUES ('Filler" + std::to_string(i) + "', 'string', '" +
              std::string(120, 'x') + "');";
  }
  ASSERT_TRUE(Sql(file, filler + "COMMIT;"));
  // The last page belongs to the table's later rows; scribbling over it damages the table the
  // way a failing disk does, while the file still opens.
  const auto size = fs::file_size(file);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 4096));
    for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 37 + 11) % 256));
  }
  ASSERT_NE(Integrity(file), "ok");

  auto store = Store::OpenFile(file);
  EXPECT_EQ(store->fault(), SaveFault::None);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 12);
  ASSERT_EQ(dir.Named("save.db.corrupt-").size(), 1u);
  // An equal size shows that the damaged file was kept whole and not cut down to what was
  // readable.
  EXPECT_EQ(fs::file_size(dir.path() / dir.Named("save.db.corrupt-")[0]), size);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "could still be read"));
  EXPECT_EQ(Integrity(file), "ok");
  EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
  store->SetInt("CurrentLevel", 13);
  EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
}

TEST_F(SaveFileTest, TheFrameTimerRetriesAndWritesEverythingPending) {
  WriteProgress(file);
  // The lock is taken before the engine opens the file, so the very first write meets it.
  LockHolder holder(file, kHoldWrite);
  ASSERT_TRUE(holder.holding());
  engine::EngineOptions options;
  options.savePath = file;
  engine::Engine game(options);
  game.store().SetInt("CurrentLevel", 13);
  game.store().SetString("UserVersionKey", "new_user_1");
  EXPECT_EQ(game.store().fault(), SaveFault::Busy);
  game.Frame(1.0f / 60);
  EXPECT_TRUE(game.store().unsaved());

  holder.Release();
  // No write comes, only frames: the store's own timer finds the file free again.
  const auto deadline = std::chrono::steady_clock::now() + 3 * Store::kRetryInterval;
  // The deadline of three retry intervals makes a missing retry fail the check below and not hang
  // the test.
  while (game.store().unsaved() && std::chrono::steady_clock::now() < deadline) {
    game.Frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(game.store().unsaved());
  EXPECT_EQ(Committed(file, "CurrentLevel"), "13");
  EXPECT_EQ(Committed(file, "UserVersionKey"), "new_user_1");
}

TEST_F(SaveFileTest, WhatCannotBeSavedByQuitIsReported) {
  WriteProgress(file);
  {
    LockHolder holder(file, kHoldWrite);
    ASSERT_TRUE(holder.holding());
    auto store = Store::OpenFile(file);
    store->SetInt("CurrentLevel", 13);
    // The store has to go while the holder still has its lock; released earlier, the file could
    // take the level and there would be nothing to report.
    store.reset();
  }
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, "Progress was not saved before quitting"));
  EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
}

TEST_F(SaveFileTest, ATransactionCommitsOnceWhenTheOutermostEnds) {
  auto store = Store::OpenFile(file);
  {
    Store::Transaction outer(*store);
    store->SetInt("CurrentLevel", 1);
    {
      Store::Transaction inner(*store);
      store->SetInt("ChessProgressKey", 1);
    }
    // The inner transaction has ended, but nothing may reach the file while the outer one is open.
    EXPECT_EQ(Committed(file, "ChessProgressKey"), std::nullopt);
    // Deleting a key that does not exist must not commit the open transaction early either.
    store->DeleteKey("Gone");
    EXPECT_EQ(Committed(file, "CurrentLevel"), std::nullopt);
  }
  EXPECT_EQ(Committed(file, "CurrentLevel"), "1");
  EXPECT_EQ(Committed(file, "ChessProgressKey"), "1");
}

TEST_F(SaveFileTest, PlayingWithoutAnUnreadableFileKeepsNothingUntilItCanBeReadAndWritten) {
  WriteProgress(file, "WAL");
  LockHolder holder(
      file, std::string("PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE;") + kTouch + "COMMIT;");
  ASSERT_TRUE(holder.holding());
  auto store = Store::OpenFile(file);
  ASSERT_TRUE(store->unread());
  EXPECT_FALSE(store->TryRead(Store::kWriteWaitMilliseconds));
  store->PlayWithoutFile();
  EXPECT_TRUE(store->playingWithoutFile());
  EXPECT_FALSE(store->unread());
  store->SetInt("CurrentLevel", 3);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 3);

  // Frames alone bring the retries; nothing is said while the lock stands.
  const auto until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 3 * Store::kRetryInterval;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      store->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  };
  EXPECT_FALSE(until([&] { return store->readableAgain(); }));
  holder.Release();
  EXPECT_TRUE(until([&] { return store->readableAgain(); }));
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "starts over from its progress"));
  // What was played without the file stays off it: the game starts over from the file.
  EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
  store.reset();
  EXPECT_EQ(Committed(file, "CurrentLevel"), "12");
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "were not kept"));
  EXPECT_FALSE(engine::Log::Contains(LogLevel::Error, "Progress was not saved"));
}

}  // namespace
