#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveFile.h"
#include "platform/StoreValue.h"

namespace engine {

// The persistent settings store: integer, float and string values by key, kept in memory and
// mirrored in one SQLite table `prefs(key, type, value)`. A write reaches memory at once and the
// file with the `Transaction` it is part of: the engine holds one around each frame (a player
// action and all it sets off), so a frame's writes commit together, once, before it is drawn.
// A write outside any (start-up, a tool, a test) is committed at once, on its own.
//
// A write that cannot reach the file (read-only, locked by another program, disk full) keeps
// its value in memory, where the game goes on reading it; the store tries again at the next
// write, on a timer from `Update` and on `SaveNow` at quit, each time waiting only a few
// milliseconds for a lock, and writes everything pending once the file takes it. `fault` says
// why progress is not being saved while that lasts.
class Store {
 public:
  using Value = StoreValue;
  struct Entry {
    std::string key;
    Value value;
  };

  // Opens (or creates) the save file. Only a file that SQLite finds damaged is moved aside,
  // and the rows it still gives up are kept; any other fault leaves the file as it is. A
  // folder that cannot be created, or written when there is no save file yet, throws
  // std::runtime_error.
  static std::unique_ptr<Store> OpenFile(const std::string& path);
  static std::unique_ptr<Store> OpenMemory();
  // Makes a last attempt to write what is pending.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Tries to write what is pending at once; true when nothing is left unsaved.
  bool Save() { return SaveNow(kWriteWaitMilliseconds); }

  std::optional<Value> Get(const std::string& key) const;
  std::vector<Entry> All() const;
  const std::string& path() const { return path_; }

  // The writes of one player action: made while one of these lives, they commit as one when
  // the outermost ends, so a kill at any moment leaves the file as it was before the action or
  // after it. Nests. `Engine::Frame` holds one around each frame's play; code that runs outside
  // a frame and writes more than one value holds its own.
  class Transaction {
   public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    Store& store_;
  };

  // Runs `done` once the writes made so far are committed: when the outermost Transaction
  // ends, or at once outside one. What must only be told after the fact (a payment's line in
  // the log) waits here for the commit that holds it. It runs also when the file could not
  // take the writes: the game goes on with them in memory, and the fault is reported apart.
  void AfterCommit(std::function<void()> done);

  // Retries pending writes when the retry timer is due; free when everything is saved.
  void Update();
  // Tries to write everything pending, waiting at most `waitMilliseconds` for a lock.
  bool SaveNow(int waitMilliseconds);

  // A save file that is there but of which nothing could be read (another program's lock, a
  // full disk with changes waiting in its log, no permission): nothing in memory stands for the
  // player's progress, so nothing should be played as if it did until it reads (`TryRead`) or
  // the player chooses to play without it (`PlayWithoutFile`). The store tries again on its
  // timer from `Update` meanwhile.
  bool unread() const { return reading_ == Reading::Unread; }
  // The player plays on without the file that cannot be read: nothing of this run is kept.
  bool playingWithoutFile() const { return reading_ == Reading::WithoutFile; }
  // Tries to read the file, waiting at most `waitMilliseconds` for a lock. While unread, a
  // file that reads gives the store its values (whatever memory held goes) and true. While
  // playing without it, true once the file can be both read and written: `readableAgain` then
  // says that the game should start over from it, and the values are left alone.
  bool TryRead(int waitMilliseconds);
  void PlayWithoutFile();
  bool readableAgain() const { return readableAgain_; }

  // The stored text of a row whose value did not read as its type (left out of the values).
  std::optional<std::string> UnreadableRow(const std::string& key) const;
  // A damaged save file was moved aside (as `damagedFileKept`, in this run): the count goes up
  // each time, so a notice can tell the player once.
  int damagedFilesMoved() const { return damagedFilesMoved_; }
  const std::string& damagedFileKept() const { return damagedFileKept_; }

  // Why progress is not reaching the file right now (None while all is saved).
  SaveFault fault() const { return fault_ != SaveFault::None ? fault_ : storageFault_; }
  // Whether some change has not reached the file yet.
  bool unsaved() const { return clearPending_ || !pending_.empty(); }
  // How many commits reached the file in this run.
  int commits() const { return commits_; }
  // The fault in a few words for the player.
  std::string faultText() const;

  // Told of every write to the file: just before it begins (`committed` false) and once it has
  // committed (true); a write that fails is not told the second time. A tool that kills the
  // game at random moments learns from it what the file must hold afterwards.
  using CommitObserver =
      std::function<void(bool clearAll, const std::vector<StoreChange>& changes, bool committed)>;
  void SetCommitObserver(CommitObserver observer) { commitObserver_ = std::move(observer); }

  // How long a write may wait for another program's lock: short, since it runs inside a frame.
  static constexpr int kWriteWaitMilliseconds = 2;
  // Start-up and quit run outside play, so they wait longer.
  static constexpr int kOpenWaitMilliseconds = 1000;
  static constexpr int kQuitWaitMilliseconds = 1500;
  static constexpr std::chrono::milliseconds kRetryInterval{1000};
  // A retry the player asked for may wait a little longer than one from the timer.
  static constexpr int kAskedRetryWaitMilliseconds = 250;

 private:
  Store(std::string path, std::map<std::string, Value> values);
  void Put(const std::string& key, std::optional<Value> value);
  void Changed();
  bool Reopen(int waitMilliseconds);
  // Takes what an opening read (or, when it read nothing, waits for the file).
  void Adopt(SaveFile::Opened& opened, int waitMilliseconds);
  void NoteMovedAside(const SaveFile::Opened& opened);
  void Failed(SaveFault fault, const std::string& detail);
  void Recovered();
  // Follows the host's copy of the folder into lasting storage (a browser's IndexedDB): its
  // failures are progress not saved, as the file's are, and are retried on the same timer.
  void WatchStorage();
  void StorageFailed(SaveFault fault, const std::string& detail);

  std::string path_;  // empty: memory only, by design
  std::unique_ptr<SaveFile> file_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;
  bool clearPending_ = false;
  // The file was there but could not be read: writing this run's values over it could only
  // lose what it holds, so they stay in memory.
  bool keepOffFile_ = false;
  enum class Reading { Read, Unread, WithoutFile };
  Reading reading_ = Reading::Read;
  bool readableAgain_ = false;
  std::map<std::string, std::string> unreadable_;
  SaveFault storageFault_ = SaveFault::None;
  bool watchStorage_ = false;
  std::chrono::steady_clock::time_point nextStorageRetry_{};
  int damagedFilesMoved_ = 0;
  std::string damagedFileKept_;
  int transactionDepth_ = 0;
  bool changedInTransaction_ = false;
  int commits_ = 0;
  std::vector<std::function<void()>> afterCommit_;
  SaveFault fault_ = SaveFault::None;
  std::string faultDetail_;
  std::chrono::steady_clock::time_point nextRetry_{};
  CommitObserver commitObserver_;
};

// The engine's store in the spelling game code uses.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
  // See Store::AfterCommit.
  static void AfterCommit(std::function<void()> done);

  // One player action's writes, committed as one (see Store::Transaction).
  class Transaction {
   public:
    Transaction();

   private:
    Store::Transaction inner_;
  };
};

}  // namespace engine
