#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/StoreValue.h"

struct sqlite3;

namespace engine {

// Why the save file could not be read or written. Each kind is handled its own way: only a
// damaged file is ever moved aside.
enum class SaveFault {
  None,
  ReadOnly,  // the file or its folder cannot be written
  Busy,      // another program holds a lock on the file
  DiskFull,
  NotAFile,  // a folder, or something else that is no regular file, stands at the path
  NoAccess,  // the file is there but cannot be read
  Damaged,   // not a database, or a damaged one, that could not be moved aside
  Failed,    // any other error of the file system
  // The lasting storage behind the save folder (a browser's IndexedDB):
  StorageFull,    // it refuses the copy for want of room
  StorageFailed,  // it cannot be opened, or its copy failed
  NoStorage,      // there is none: nothing outlasts the page
};

// What one player action changed: a value, or the key's removal.
struct StoreChange {
  std::string key;
  std::optional<StoreValue> value;
};

// One SQLite connection to the save file, and what it takes to open one without ever losing
// what the file holds.
class SaveFile {
 public:
  struct Opened {
    std::unique_ptr<SaveFile> file;  // null when nothing could be opened
    SaveFault fault = SaveFault::None;
    std::string detail;  // what went wrong, in words for the log
    // Whether `rows` is what the path holds (nothing, when there is no file). False when the
    // file is there but could not be read: it may hold progress that `rows` lacks.
    bool read = false;
    // A new, empty file was started (there was none, or a damaged one was moved aside): what
    // the player has in memory belongs in it.
    bool fresh = false;
    std::map<std::string, StoreValue> rows;
    // Rows whose value does not read as their type, as the text they hold: left out of `rows`,
    // but a reader that knows the key may still make something of them.
    std::map<std::string, std::string> unreadable;
    // Where a damaged file was moved to, when it was; empty otherwise.
    std::string movedAside;
  };

  // Opens the save file, creating it when it is absent. A damaged file is moved aside (with its
  // -wal and -shm) and a new one is started with the rows that could still be read; a prefs
  // table of another declaration is rebuilt in ours, the old file kept beside it. A file that
  // cannot be written (read-only, in a read-only folder or on a full disk) is read as it stands
  // wherever nothing beside it holds changes of its own, with `fault` saying why it cannot be
  // written. Waits at most `waitMilliseconds` for another program's lock. `reportRows` logs
  // rows that cannot be read.
  static Opened Open(const std::string& path, bool reportRows, int waitMilliseconds);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool writable() const { return writable_; }

  struct Result {
    SaveFault fault = SaveFault::None;
    std::string detail;
  };
  // Commits every change (after deleting every row when `clearAll`) in one transaction, waiting
  // at most `waitMilliseconds` for a lock; on any failure nothing of it is written.
  Result Write(bool clearAll, const std::vector<StoreChange>& changes, int waitMilliseconds);

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  SaveFile(Db db, bool writable);

  Db db_;
  bool writable_;
};

const char* SaveFaultName(SaveFault fault);

}  // namespace engine
