/*
 * Keeps the player's settings in memory and carries each change over to the save file. Reads are
 * answered from `values_`; a change goes into `values_` and `pending_` together, and SaveNow sends
 * everything pending as one SQLite commit, at once or when the outermost transaction ends. A
 * failed write leaves `pending_` as it was, and Update tries again on a timer. As long as the file
 * has not been read, `keepOffFile_` bars writes to it, since it may hold progress that memory
 * lacks. Faults of the file and of the browser storage behind it are tracked apart, in `fault_`
 * and `storageFault_`.
 */
#include "platform/Store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/BrowserHost.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Throws when no save could ever be started here. An existing file in a folder without write
// permission passes, because its progress can still be read. Making a new file takes both write
// and search permission on the folder, hence the two access bits.
void EnsureFolder(const fs::path& folder, bool fileExists) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    throw std::runtime_error("cannot create the save folder " + folder.string() + ": " +
                             (ec ? ec.message() : "not a folder"));
  }
  // With no save file yet there is no progress to keep, and no file could ever be started.
  if (!fileExists && access(folder.c_str(), W_OK | X_OK) != 0) {
    throw std::runtime_error("cannot write to the save folder " + folder.string() + ": " +
                             std::strerror(errno));
  }
}

}  // namespace

Store::Store(std::string path, std::map<std::string, Value> values)
    : path_(std::move(path)), values_(std::move(values)) {}

// Makes a last attempt to write what is pending. A run played without the file has nothing it may
// write to, so it only reports the loss. If the file was never read, SaveNow refuses to write and
// the error below is logged.
Store::~Store() {
  if (path_.empty() || !unsaved()) return;
  if (reading_ == Reading::WithoutFile) {
    Log::Warning("This run was played without the save file " + path_ +
                 ", which could not be read; its " + std::to_string(pending_.size()) +
                 " changed settings were not kept");
    return;
  }
  SaveNow(kQuitWaitMilliseconds);
  if (unsaved()) {
    Log::Error("Progress was not saved before quitting: " + std::to_string(pending_.size()) +
               " changed settings could not be written to " + path_);
  }
}

// The empty path is what marks a store as memory only; Changed, SaveNow and WatchStorage each test
// for it.
std::unique_ptr<Store> Store::OpenMemory() {
  return std::unique_ptr<Store>(new Store("", {}));
}

// The folder is checked first, since a failure there throws, while a fault of the file itself
// still yields a store that tries again later.
std::unique_ptr<Store> Store::OpenFile(const std::string& path) {
  const fs::path file(path);
  struct stat st {};
  EnsureFolder(file.has_parent_path() ? file.parent_path() : fs::path("."),
               stat(path.c_str(), &st) == 0);
  auto store = std::unique_ptr<Store>(new Store(path, {}));
  SaveFile::Opened opened;
  // `opened.read` stays false on this branch, so Adopt leaves the store unread and keeps it off
  // the local file.
  if (SaveFolderStorage() == SaveStorage::Unloaded) {
    // The folder's lasting copy did not come: the file here is not the player's.
    opened.fault = SaveFault::StorageFailed;
    opened.detail = SaveFolderStorageDetail();
  } else {
    opened = SaveFile::Open(path, true, kOpenWaitMilliseconds);
  }
  store->Adopt(opened, kOpenWaitMilliseconds);
  store->WatchStorage();
  return store;
}

// Takes over the outcome of an open, then reports its fault, writes what is pending or clears an
// old fault. When the file was read, its rows replace `values_` and earlier pending changes are
// dropped; otherwise both stay as they are. `keepOffFile_` has to be set before the last step,
// because SaveNow obeys it and Failed picks its wording by it.
void Store::Adopt(SaveFile::Opened& opened, int wait) {
  if (opened.read && keepOffFile_) {
    // What kept it from being read is over; whatever now keeps it from being written is told
    // anew, in the words for a file that was read.
    fault_ = SaveFault::None;
    faultDetail_.clear();
  }
  file_ = std::move(opened.file);
  keepOffFile_ = !opened.read;
  reading_ = opened.read ? Reading::Read : Reading::Unread;
  if (opened.read) {
    values_ = std::move(opened.rows);
    unreadable_ = std::move(opened.unreadable);
    pending_.clear();
    clearPending_ = false;
  }
  NoteMovedAside(opened);
  if (opened.fresh && !values_.empty()) {
    // The rows rescued from a damaged file go into the new one at once.
    clearPending_ = true;
    // The write deletes every row first, so `pending_` must hold the complete set of values, not
    // just changed ones.
    for (const auto& [key, value] : values_) pending_[key] = value;
  }
  if (opened.fault != SaveFault::None) {
    Failed(opened.fault, opened.detail);
  } else if (unsaved()) {
    SaveNow(wait);
  } else {
    Recovered();
  }
}

void Store::NoteMovedAside(const SaveFile::Opened& opened) {
  if (opened.movedAside.empty()) return;
  ++damagedFilesMoved_;
  damagedFileKept_ = opened.movedAside;
}

// Returns true once the file has been read or is ready to start over from. What a successful open
// leads to depends on `reading_`: an unread store adopts the rows, while one already played
// without the file keeps its values and only sets `readableAgain_`.
bool Store::TryRead(int wait) {
  if (reading_ == Reading::Read) return true;
  if (readableAgain_) return true;
  // Set before anything can fail, because some of the false returns below do not pass through
  // Failed, and Update would otherwise open the file again on its next call.
  nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (SaveFolderStorage() == SaveStorage::Unloaded) {
    // The host loads the folder again, and a later try finds it.
    ReloadSaveFolder();
    Failed(SaveFault::StorageFailed, SaveFolderStorageDetail());
    return false;
  }
  SaveFile::Opened opened = SaveFile::Open(path_, false, wait);
  if (!opened.read) {
    Failed(opened.fault, opened.detail);
    return false;
  }
  if (reading_ == Reading::Unread) {
    Log::Warning("The save file " + path_ + " can be read now; play starts from its progress");
    Adopt(opened, wait);
    return true;
  }
  // Played without the file so far: only a file that takes writes too is worth starting over
  // from, or the progress made from it would not be kept either.
  if (!opened.file || !opened.file->writable()) return false;
  // The store does not adopt these rows, and `opened` goes away when this method returns, so they
  // are written to the new file here.
  if (opened.fresh && !opened.rows.empty()) {
    std::vector<StoreChange> rescued;
    for (const auto& [key, value] : opened.rows) rescued.push_back({key, value});
    if (opened.file->Write(true, rescued, wait).fault != SaveFault::None) return false;
  }
  NoteMovedAside(opened);
  readableAgain_ = true;
  Log::Warning("The save file " + path_ +
               " can be read and written now; the game starts over from its progress, and what "
               "was played without it is not kept");
  return true;
}

// Gives up on the file for this run. `keepOffFile_` stays set, so changes only gather in
// `pending_`, where the destructor counts them for its warning. From here on TryRead no longer
// adopts the file's rows.
void Store::PlayWithoutFile() {
  if (reading_ != Reading::Unread) return;
  reading_ = Reading::WithoutFile;
  Log::Warning("Play goes on without the save file " + path_ +
               ", which cannot be read: nothing of this run is kept");
}

// The raw text of a row whose value did not read as its type. Setting or deleting the key drops
// it.
std::optional<std::string> Store::UnreadableRow(const std::string& key) const {
  const auto it = unreadable_.find(key);
  if (it == unreadable_.end()) return std::nullopt;
  return it->second;
}

std::optional<Store::Value> Store::Get(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// No conversion between types: get_if gives null when the key holds another type. After
// SetFloat("a", 2.5f), GetInt("a", 7) returns 7, though HasKey("a") is true. GetFloat and
// GetString work the same way.
int Store::GetInt(const std::string& key, int fallback) const {
  const auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : fallback;
}
float Store::GetFloat(const std::string& key, float fallback) const {
  const auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : fallback;
}
std::string Store::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void Store::SetInt(const std::string& key, int value) {
  Put(key, Value(value));
}
void Store::SetFloat(const std::string& key, float value) {
  Put(key, Value(value));
}
void Store::SetString(const std::string& key, const std::string& value) {
  Put(key, Value(value));
}

// True whatever type the value has, but false for a row that is only in `unreadable_`.
bool Store::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

// The removal is recorded even if `values_` lacks the key, as the file may still hold an
// unreadable row under it.
void Store::DeleteKey(const std::string& key) {
  Put(key, std::nullopt);
}

// Earlier pending changes are moot once every row goes. Keys set afterwards gather in `pending_`
// and survive, because the write deletes first: within one transaction, a = 1, DeleteAll, b = 2
// leaves the file with b alone.
void Store::DeleteAll() {
  values_.clear();
  unreadable_.clear();
  pending_.clear();
  clearPending_ = true;
  Changed();
}

std::vector<Store::Entry> Store::All() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

// Every set and single delete comes through here. `pending_` keeps one entry per key, the latest,
// so setting a key to 1 and then 2 inside a transaction writes only 2. An empty value stands for
// removal.
void Store::Put(const std::string& key, std::optional<Value> value) {
  if (value) {
    values_.insert_or_assign(key, *value);
  } else {
    values_.erase(key);
  }
  unreadable_.erase(key);
  // Moves `value` away, so it has to follow the copy into `values_`.
  pending_.insert_or_assign(key, std::move(value));
  Changed();
}

// Decides when a change reaches the file: at once outside a transaction, otherwise when the
// outermost one ends.
void Store::Changed() {
  if (path_.empty()) {
    // Memory only: there is nothing to write to.
    pending_.clear();
    clearPending_ = false;
    return;
  }
  if (transactionDepth_ > 0) {
    changedInTransaction_ = true;
    return;
  }
  SaveNow(kWriteWaitMilliseconds);
}

// Transactions nest by count. With one held around the frame and another inside it, the inner end
// takes the depth from 2 to 1 and writes nothing; the outer end takes it to 0 and commits both.
Store::Transaction::Transaction(Store& store) : store_(store) {
  ++store_.transactionDepth_;
}

// The depth drops before Changed is called, which would otherwise just set the flag again. The
// callbacks run after the attempt to save, whether or not it succeeded and even if nothing was
// changed.
Store::Transaction::~Transaction() {
  if (--store_.transactionDepth_ != 0) return;
  // Only a transaction that wrote goes to the file: the engine holds one around every frame,
  // and a file that cannot be written is retried on the store's timer, not in every frame.
  if (store_.changedInTransaction_) {
    store_.changedInTransaction_ = false;
    store_.Changed();
  }
  // Taken first: what runs may make writes and commits of its own.
  std::vector<std::function<void()>> done;
  done.swap(store_.afterCommit_);
  for (auto& f : done) f();
}

// Outside a transaction each change has already been through its save attempt, so `done` runs
// immediately. An empty function is ignored, since calling one would throw.
void Store::AfterCommit(std::function<void()> done) {
  if (!done) return;
  if (transactionDepth_ == 0) {
    done();
    return;
  }
  afterCommit_.push_back(std::move(done));
}

// Drives the retries. An unread file goes to TryRead until `readableAgain_` is set; a file that
// was read goes to SaveNow while a fault stands or changes wait. A fault with nothing pending
// still needs that call, because only a successful look at the file clears it.
void Store::Update() {
  if (watchStorage_ || storageFault_ != SaveFault::None) WatchStorage();
  if (reading_ != Reading::Read) {
    if (readableAgain_ || std::chrono::steady_clock::now() < nextRetry_) return;
    TryRead(kWriteWaitMilliseconds);
    return;
  }
  if (fault_ == SaveFault::None && !unsaved()) return;
  if (keepOffFile_ || path_.empty()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRetry_) return;
  nextRetry_ = now + kRetryInterval;
  SaveNow(kWriteWaitMilliseconds);
}

// Returns true when nothing is left to write. Write is all or nothing, so `pending_` is either
// cleared whole or kept whole for the next try, together with whatever is changed meanwhile.
bool Store::SaveNow(int wait) {
  if (path_.empty()) return true;
  if (keepOffFile_) return !unsaved();
  if (!file_ || !file_->writable()) {
    if (!Reopen(wait)) return false;
  }
  // Tested after Reopen, which can itself fill `pending_` when it starts a new file.
  if (!unsaved()) {
    Recovered();
    return true;
  }
  std::vector<StoreChange> changes;
  changes.reserve(pending_.size());
  for (const auto& [key, value] : pending_) changes.push_back({key, value});
  // The observer hears of each commit twice: with false before the attempt and with true after
  // success. A failed write gets no second call.
  if (commitObserver_) commitObserver_(clearPending_, changes, false);
  const SaveFile::Result result = file_->Write(clearPending_, changes, wait);
  if (result.fault == SaveFault::None) {
    ++commits_;
    if (commitObserver_) commitObserver_(clearPending_, changes, true);
    pending_.clear();
    clearPending_ = false;
    Recovered();
    // A commit only reaches the save folder; Update then follows whether the browser's lasting
    // copy of it succeeds.
    watchStorage_ = true;
    return true;
  }
  Failed(result.fault, result.detail);
  // A lock or a full disk passes with this connection; anything else wants a fresh look at
  // the file, which may be writable again or need moving aside.
  if (result.fault != SaveFault::Busy && result.fault != SaveFault::DiskFull) file_.reset();
  return false;
}

// Gets a writable connection for a file that was read earlier. The rows just read are ignored,
// because memory is at least as new as what this store last wrote. A connection that can only read
// is dropped.
bool Store::Reopen(int wait) {
  SaveFile::Opened opened = SaveFile::Open(path_, false, wait);
  NoteMovedAside(opened);
  if (opened.file && opened.file->writable()) {
    file_ = std::move(opened.file);
    if (opened.fresh) {
      // A new file (the old one went away or was moved aside): all the player has belongs in it.
      clearPending_ = true;
      // Removals already pending stay in the list and do no harm. With a = 1 and b = 2 in memory
      // and c removed, the write clears the table, puts in a and b, and deletes c, which is not
      // there.
      for (const auto& [key, value] : values_) pending_.insert_or_assign(key, value);
    }
    return true;
  }
  file_.reset();
  // A file that opens without a fault and still takes no writes is reported as read-only, so that
  // Failed has a real fault to record.
  Failed(opened.fault == SaveFault::None ? SaveFault::ReadOnly : opened.fault, opened.detail);
  return false;
}

// Pushes the next retry back on every failure, but logs only when the kind of fault changes: a
// lock that lasts ten retries is reported once, and a full disk after it is reported anew.
void Store::Failed(SaveFault fault, const std::string& detail) {
  nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (fault == fault_) return;
  fault_ = fault;
  faultDetail_ = detail;
  std::string why;
  switch (fault) {
    case SaveFault::ReadOnly:
      why = "the save file " + path_ + " is read-only";
      break;
    case SaveFault::Busy:
      why = "another program holds a lock on the save file " + path_;
      break;
    case SaveFault::DiskFull:
      why = "the disk holding the save file " + path_ + " is full";
      break;
    case SaveFault::NotAFile:
      // Depends on the exact text of `detail`, as faultText does. If that text changes where it is
      // made, both places fall back to "no regular file".
      why = "the save path " + path_ + " is " +
            (detail == "it is a folder" ? "a folder" : "no regular file") +
            ", not a save file; move it away so a save file can be started there";
      break;
    case SaveFault::NoAccess:
      why = "the save file " + path_ + " cannot be read";
      break;
    case SaveFault::Damaged:
      why = "the save file " + path_ + " is damaged and cannot be moved aside";
      break;
    case SaveFault::StorageFailed:
      why = "the browser's storage does not give up the save folder of " + path_;
      break;
    default:
      why = "the save file " + path_ + " cannot be written";
      break;
  }
  if (keepOffFile_) {
    Log::Warning("Progress cannot be read: " + why + " (" + detail +
                 "); the file is left as it is, and the store tries again");
  } else {
    Log::Warning("Progress cannot be saved: " + why + " (" + detail +
                 "); the game keeps its progress in memory and tries again");
  }
}

// Follows the browser's lasting copy of the save folder, a separate matter from whether the file
// itself was written. A finished copy or absent storage settles the question; a failed copy is
// asked for again on its own timer.
void Store::WatchStorage() {
  if (path_.empty()) return;
  const SaveStorage storage = SaveFolderStorage();
  switch (storage) {
    case SaveStorage::Kept:
      watchStorage_ = false;
      if (storageFault_ != SaveFault::None && storageFault_ != SaveFault::NoStorage) {
        storageFault_ = SaveFault::None;
        Log::Warning("Progress is saved again: the browser's storage holds everything written to " +
                     path_);
      }
      return;
    // Nothing is decided yet, so `watchStorage_` keeps its value and a watch begun by a commit
    // goes on at the next Update.
    case SaveStorage::Copying:
    case SaveStorage::Unloaded:
      return;
    case SaveStorage::Absent:
      watchStorage_ = false;
      StorageFailed(SaveFault::NoStorage, SaveFolderStorageDetail());
      return;
    case SaveStorage::Full:
    case SaveStorage::Failed: {
      StorageFailed(
          storage == SaveStorage::Full ? SaveFault::StorageFull : SaveFault::StorageFailed,
          SaveFolderStorageDetail());
      // The folder in memory still holds everything: the copy is asked for again.
      const auto now = std::chrono::steady_clock::now();
      // When the fault is new, StorageFailed has just set this time one interval ahead, so the
      // first repeat waits that long.
      if (now >= nextStorageRetry_) {
        nextStorageRetry_ = now + kRetryInterval;
        PersistSaveFolder();
      }
      return;
    }
  }
}

// Logs once per kind of fault. The timer starts only on the step from no fault to a fault, so a
// change from full to failed does not put off a retry already due.
void Store::StorageFailed(SaveFault fault, const std::string& detail) {
  if (fault == storageFault_) return;
  if (storageFault_ == SaveFault::None)
    nextStorageRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  storageFault_ = fault;
  Log::Warning(std::string("Progress cannot be saved: ") +
               (fault == SaveFault::NoStorage
                    ? "this browser offers no storage that outlasts the page"
                : fault == SaveFault::StorageFull ? "the browser's storage for this page is full"
                                                  : "the browser's storage failed") +
               " (" + detail + "); " +
               (fault == SaveFault::NoStorage ? "the game keeps its progress in memory only"
                                              : "the game keeps its progress in memory and tries "
                                                "again"));
}

// Does nothing without a fault, so it can follow every successful save and still log only the
// first one after a failure.
void Store::Recovered() {
  if (fault_ == SaveFault::None) return;
  fault_ = SaveFault::None;
  faultDetail_.clear();
  Log::Warning("Progress is saved again: everything pending was written to " + path_);
}

// A short text without the folder or the log's detail. The switch has no default, which lets a
// compiler warn when a new fault lacks its text; the last return covers a value outside the enum.
std::string Store::faultText() const {
  switch (fault()) {
    case SaveFault::None:
      return "";
    case SaveFault::ReadOnly:
      return "The save file is read-only.";
    case SaveFault::Busy:
      return "Another program is using the save file.";
    case SaveFault::DiskFull:
      return "The disk is full.";
    case SaveFault::NotAFile:
      return "\"" + std::filesystem::path(path_).filename().string() + "\" is " +
             (faultDetail_ == "it is a folder" ? "a folder" : "no regular file") +
             ", not a save file.";
    case SaveFault::NoAccess:
      return "The save file cannot be read.";
    case SaveFault::Damaged:
      return "The save file is damaged.";
    case SaveFault::Failed:
      return "The save file cannot be written.";
    case SaveFault::StorageFull:
      return "The browser's storage for this game is full.";
    case SaveFault::StorageFailed:
      return "The browser's storage does not answer.";
    case SaveFault::NoStorage:
      return "This browser keeps no saved games here.";
  }
  return "";
}

// The static calls hold no state: each one looks up the current engine's store anew, so an engine
// must be current whenever they are used.
int PlayerPrefs::GetInt(const std::string& k, int d) {
  return Engine::Current().store().GetInt(k, d);
}
float PlayerPrefs::GetFloat(const std::string& k, float d) {
  return Engine::Current().store().GetFloat(k, d);
}
std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) {
  return Engine::Current().store().GetString(k, d);
}
void PlayerPrefs::SetInt(const std::string& k, int v) {
  Engine::Current().store().SetInt(k, v);
}
void PlayerPrefs::SetFloat(const std::string& k, float v) {
  Engine::Current().store().SetFloat(k, v);
}
void PlayerPrefs::SetString(const std::string& k, const std::string& v) {
  Engine::Current().store().SetString(k, v);
}
bool PlayerPrefs::HasKey(const std::string& k) {
  return Engine::Current().store().HasKey(k);
}
void PlayerPrefs::DeleteKey(const std::string& k) {
  Engine::Current().store().DeleteKey(k);
}
void PlayerPrefs::DeleteAll() {
  Engine::Current().store().DeleteAll();
}
void PlayerPrefs::Save() {
  Engine::Current().store().Save();
}

void PlayerPrefs::AfterCommit(std::function<void()> done) {
  Engine::Current().store().AfterCommit(std::move(done));
}

// Binds to the store that is current at construction. Keep the object alive across a group of sets
// to have them written in one commit.
PlayerPrefs::Transaction::Transaction() : inner_(Engine::Current().store()) {}

}  // namespace engine
