#include "platform/SaveFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/BrowserHost.h"
#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The one declaration of the settings table; a table declared any other way is rebuilt in it.
std::string Declaration(const std::string& table) {
  return "CREATE TABLE " + table +
         " (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN "
         "('int','float','string')), value NOT NULL)";
}

struct DbOwner {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using OwnedDb = std::unique_ptr<sqlite3, DbOwner>;

struct Stmt {
  sqlite3_stmt* s = nullptr;
  int rc;
  Stmt(sqlite3* db, const char* sql) : rc(sqlite3_prepare_v2(db, sql, -1, &s, nullptr)) {}
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
};

int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

SaveFault FaultOf(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SaveFault::Busy;
    case SQLITE_READONLY:
      return SaveFault::ReadOnly;
    case SQLITE_FULL:
      return SaveFault::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return SaveFault::Damaged;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return SaveFault::NoAccess;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
      // The file system's own reason tells a full disk from a broken one.
      const int err = db ? sqlite3_system_errno(db) : 0;
      if (err == ENOSPC || err == EDQUOT || err == EFBIG) return SaveFault::DiskFull;
      if (err == EROFS) return SaveFault::ReadOnly;
      if (err == EACCES || err == EPERM) return SaveFault::NoAccess;
      return SaveFault::Failed;
    }
    default:
      return SaveFault::Failed;
  }
}

std::string Detail(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  return message && *message ? message : sqlite3_errstr(rc);
}

std::string Timestamp() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// A name beside the save file that nothing holds yet: "save.db<tag><time>", then "-2", "-3".
std::string FreeNameBeside(const std::string& path, const std::string& tag) {
  const std::string base = path + tag + Timestamp();
  std::error_code ec;
  std::string name = base;
  for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// The declaration as SQLite keeps it, without case and spacing, so only a real difference
// counts as another shape.
std::string Squeezed(const std::string& sql) {
  std::string out;
  for (const char c : sql) {
    // A renamed table's declaration comes back with its name in quotes.
    if (std::isspace(static_cast<unsigned char>(c)) || c == '"') continue;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  while (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}

// An SQLite URI naming the file itself, whatever characters its path holds.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '.' || c == '_' || c == '-') {
      uri.push_back(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      uri += hex;
    }
  }
  return uri;
}

// Runs SQLite's quick check; `problem` holds its first complaint, empty when all is well.
int QuickCheck(sqlite3* db, std::string& problem) {
  Stmt st(db, "PRAGMA quick_check(1);");
  if (st.rc != SQLITE_OK) return st.rc;
  const int rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return rc;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  problem = text && std::strcmp(text, "ok") == 0 ? "" : (text ? text : "it fails its check");
  return SQLITE_OK;
}

// The prefs table's declaration, when there is one.
int TableSql(sqlite3* db, std::optional<std::string>& sql) {
  Stmt st(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs';");
  if (st.rc != SQLITE_OK) return st.rc;
  const int rc = sqlite3_step(st.s);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    sql = text ? text : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQL names are not case-sensitive: a table whose columns are spelled Key, Type and Value is ours.
int HasOurColumns(sqlite3* db, bool& has) {
  Stmt st(db,
          "SELECT count(*) FROM pragma_table_info('prefs') WHERE lower(name) IN "
          "('key', 'type', 'value');");
  if (st.rc != SQLITE_OK) return st.rc;
  const int rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return rc;
  has = sqlite3_column_int(st.s, 0) == 3;
  return SQLITE_OK;
}

// The stored text of a value, whatever its type, for a reader that may still make sense of it.
std::string RawText(sqlite3_stmt* st, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
  return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

// Reads every row that holds a value of ours; rows whose value does not read as their type go
// into `unreadable` as the text they hold. It stops at the first error, keeping what it read
// before, so a damaged file still gives up the rows in front of the damage.
int ReadRows(sqlite3* db, const std::string& path, bool report,
             std::map<std::string, StoreValue>& rows,
             std::map<std::string, std::string>& unreadable) {
  Stmt st(db, "SELECT key, type, value FROM prefs;");
  if (st.rc != SQLITE_OK) return st.rc;
  int rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    if (sqlite3_column_type(st.s, 0) == SQLITE_NULL) {
      if (report)
        Log::Warning("A setting without a key in the save file " + path + " was left out");
      continue;
    }
    const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    const std::string key(raw ? raw : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
    StoreValue value;
    std::string why;
    if (!ReadStoreValue(st.s, 1, 2, value, why)) {
      if (report) {
        Log::Warning("The setting \"" + key + "\" in the save file " + path + " cannot be read (" +
                     why + "); it was left out");
      }
      rows.erase(key);
      unreadable.insert_or_assign(key, RawText(st.s, 2));
      continue;
    }
    unreadable.erase(key);
    if (!rows.insert_or_assign(key, std::move(value)).second && report) {
      Log::Warning("The setting \"" + key + "\" appears more than once in the save file " + path +
                   "; the last one was kept");
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Upsert(sqlite3_stmt* st, const std::string& key, const StoreValue& value) {
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, StoreTypeName(value), -1, SQLITE_STATIC);
  BindStoreValue(st, 3, value);
  const int rc = sqlite3_step(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET "
    "type = excluded.type, value = excluded.value;";

// Rebuilds the table in the declared shape with the rows read from it, in one transaction.
int Migrate(sqlite3* db, const std::map<std::string, StoreValue>& rows) {
  int rc = Exec(db, "BEGIN IMMEDIATE;");
  if (rc != SQLITE_OK) return rc;
  const std::string create = Declaration("prefs_migrated") + ";";
  rc = Exec(db, "DROP TABLE IF EXISTS prefs_migrated;");
  if (rc == SQLITE_OK) rc = Exec(db, create.c_str());
  if (rc == SQLITE_OK) {
    Stmt st(db,
            "INSERT INTO prefs_migrated (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO "
            "UPDATE SET type = excluded.type, value = excluded.value;");
    rc = st.rc;
    for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
      rc = Upsert(st.s, it->first, it->second);
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db, "DROP TABLE prefs;");
  if (rc == SQLITE_OK) rc = Exec(db, "ALTER TABLE prefs_migrated RENAME TO prefs;");
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT;");
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK;");
  return rc;
}

int CopyTo(sqlite3* db, const std::string& target) {
  Stmt st(db, "VACUUM INTO ?1;");
  if (st.rc != SQLITE_OK) return st.rc;
  sqlite3_bind_text(st.s, 1, target.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st.s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

SaveFile::Opened Faulted(SaveFault fault, std::string detail, bool read) {
  SaveFile::Opened out;
  out.fault = fault;
  out.detail = std::move(detail);
  out.read = read;
  return out;
}

bool NonEmptyFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

// Opens the file alone for reading, making and changing nothing beside it: right only while no
// log beside it holds changes of its own.
int OpenAsItStands(const std::string& path, OwnedDb& db) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  db.reset(raw);
  return rc;
}

// A damaged file often gives up more rows to a reader that ignores its schema's faults (a file
// cut short loses the index that the table's declaration points to, not the table). The rows it
// gives up fill in what the first reading lacked; nothing is written through this connection.
void Salvage(const std::string& path, bool whole, std::map<std::string, StoreValue>& rows,
             std::map<std::string, std::string>& unreadable) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  OwnedDb db(raw);
  if (rc == SQLITE_OK) rc = Exec(db.get(), "PRAGMA writable_schema=ON;");
  if (rc != SQLITE_OK && whole) {
    rc = OpenAsItStands(path, db);
    if (rc == SQLITE_OK) rc = Exec(db.get(), "PRAGMA writable_schema=ON;");
  }
  if (rc != SQLITE_OK) return;
  std::map<std::string, StoreValue> more;
  std::map<std::string, std::string> moreUnreadable;
  ReadRows(db.get(), path, false, more, moreUnreadable);
  for (auto& [key, value] : more) {
    if (!unreadable.count(key)) rows.try_emplace(key, std::move(value));
  }
  for (auto& [key, text] : moreUnreadable) {
    if (!rows.count(key)) unreadable.try_emplace(key, std::move(text));
  }
}

// SQLite makes a -shm and a -wal with the mode of the database file, so a run on a read-only
// save leaves them read-only; once the save can be written again they must be too, or every
// later connection (ours and the sqlite3 client's) sees a read-only database.
void MendSideFiles(const std::string& path, mode_t mode) {
  for (const char* suffix : {"-shm", "-wal"}) {
    const std::string side = path + suffix;
    struct stat st {};
    if (lstat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (access(side.c_str(), W_OK) == 0) continue;
    if (chmod(side.c_str(), mode & 0777) == 0) {
      Log::Info("The file " + side +
                " was read-only while the save file is not; it now has the save file's mode");
    } else {
      Log::Warning("The file " + side + " beside the save file is read-only and cannot be made " +
                   "writable (" + std::strerror(errno) + "); the save file opens read-only");
    }
  }
}

// A reader of a WAL-mode file that cannot be written makes its -shm with that file's read-only
// mode, which outlasts the fault; made here first, it has the folder's usual mode.
void MakeSharedMemoryFile(const std::string& path) {
  const std::string shm = path + "-shm";
  const int fd = open(shm.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) close(fd);
}

}  // namespace

void SaveFile::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

SaveFile::SaveFile(Db db, bool writable) : db_(std::move(db)), writable_(writable) {}
SaveFile::~SaveFile() = default;

SaveFile::Opened SaveFile::Open(const std::string& path, bool reportRows, int wait) {
  struct stat st {};
  bool exists = false;
  if (stat(path.c_str(), &st) == 0) {
    // Nothing of ours can stand there, so nothing is lost by saying so and going on.
    if (S_ISDIR(st.st_mode)) return Faulted(SaveFault::NotAFile, "it is a folder", true);
    if (!S_ISREG(st.st_mode)) return Faulted(SaveFault::NotAFile, "it is no regular file", true);
    exists = true;
  } else if (errno != ENOENT) {
    return Faulted(errno == EACCES ? SaveFault::NoAccess : SaveFault::Failed, std::strerror(errno),
                   false);
  }
  if (exists && access(path.c_str(), R_OK) != 0) {
    return Faulted(SaveFault::NoAccess, std::string("it cannot be read: ") + std::strerror(errno),
                   false);
  }
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // A journal or WAL beside the file needs the folder too.
  const bool folderWritable = access(folder.c_str(), W_OK | X_OK) == 0;
  const bool fileWritable = !exists || access(path.c_str(), W_OK) == 0;
  if (exists && fileWritable && folderWritable) MendSideFiles(path, st.st_mode);
  // With no log beside it holding changes of its own, the file alone is the whole database.
  const bool whole = !NonEmptyFile(path + "-wal") && !NonEmptyFile(path + "-journal");

  OwnedDb db;
  int rc;
  std::string problem;
  // Why the file could not be opened for writing, when it is read as it stands instead.
  SaveFault cannotWrite = SaveFault::None;
  std::string cannotWriteDetail;
  if (exists && whole && (!folderWritable || !fileWritable)) {
    // Read-only, and nothing beside it to take in: read it without making side files, which
    // would take the file's read-only mode and keep it after the file is writable again.
    cannotWrite = SaveFault::ReadOnly;
    cannotWriteDetail = folderWritable ? "the file is read-only" : "its folder cannot be written";
    rc = OpenAsItStands(path, db);
    if (rc == SQLITE_OK) rc = QuickCheck(db.get(), problem);
  } else {
    if (exists && !fileWritable && folderWritable) MakeSharedMemoryFile(path);
    sqlite3* raw = nullptr;
    const int flags = !folderWritable && exists ? SQLITE_OPEN_READONLY
                                                : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db.get(), wait);
      rc = QuickCheck(db.get(), problem);
    }
    const SaveFault fault = rc == SQLITE_OK ? SaveFault::None : FaultOf(db.get(), rc);
    if (exists && whole && fault != SaveFault::None && fault != SaveFault::Busy &&
        fault != SaveFault::Damaged) {
      // Whatever kept it from opening for writing (a read-only file system, a full disk that
      // has no room for the -shm, any read-only outcome), the file alone reads as it stands.
      cannotWrite = fault;
      cannotWriteDetail = Detail(db.get(), rc);
      rc = OpenAsItStands(path, db);
      if (rc == SQLITE_OK) rc = QuickCheck(db.get(), problem);
      if (rc != SQLITE_OK && FaultOf(db.get(), rc) != SaveFault::Damaged) {
        return Faulted(cannotWrite, cannotWriteDetail, false);
      }
    } else if (rc != SQLITE_OK && fault != SaveFault::Damaged) {
      return Faulted(fault, Detail(db.get(), rc), false);
    }
  }

  std::map<std::string, StoreValue> rows;
  std::map<std::string, std::string> unreadable;
  std::optional<std::string> sql;
  bool ourColumns = true;
  bool damaged = false;
  bool foreign = false;
  std::string detail;
  if (rc == SQLITE_OK) {
    rc = TableSql(db.get(), sql);
    if (rc == SQLITE_OK && sql) rc = HasOurColumns(db.get(), ourColumns);
    if (rc == SQLITE_OK && sql && !ourColumns) {
      foreign = true;
      detail = "its prefs table lacks the columns key, type and value";
    }
    if (rc == SQLITE_OK && sql && ourColumns)
      rc = ReadRows(db.get(), path, reportRows, rows, unreadable);
    if (!problem.empty()) {
      // The check has said what is wrong; whatever rows came out before the damage are saved.
      damaged = true;
      detail = problem;
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) {
    const SaveFault fault = FaultOf(db.get(), rc);
    if (fault != SaveFault::Damaged) return Faulted(fault, Detail(db.get(), rc), false);
    damaged = true;
    detail = Detail(db.get(), rc);
  }

  if (damaged || foreign) {
    // Only a file SQLite itself calls damaged, or one holding no table of ours, is set aside,
    // and it is kept whole for whoever wants to look at it.
    db.reset();
    if (damaged) Salvage(path, whole, rows, unreadable);
    if (!folderWritable) {
      // What could be read is played on; it goes into a new file once the folder takes one.
      Opened out =
          Faulted(SaveFault::Damaged,
                  detail + "; it cannot be moved aside in a folder that cannot be written", true);
      out.rows = std::move(rows);
      out.unreadable = std::move(unreadable);
      return out;
    }
    const std::string aside = FreeNameBeside(path, ".corrupt-");
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec)
      return Faulted(SaveFault::Damaged, detail + "; moving it aside failed: " + ec.message(),
                     false);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::error_code ignored;
      if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    std::string words = "The save file " + path + " is " +
                        (foreign ? "the database of another program" : "not a readable database") +
                        " (" + detail + "); it was moved to " + aside +
                        " and a new save file was started";
    if (!rows.empty()) {
      words += " with the " + std::to_string(rows.size()) + " settings that could still be read";
    }
    Log::Warning(words);
    Opened again = Open(path, reportRows, wait);
    again.fresh = true;
    if (again.read) {
      again.rows = std::move(rows);
      again.unreadable = std::move(unreadable);
    }
    if (damaged) again.movedAside = aside;
    return again;
  }

  Opened out;
  out.read = true;
  out.fresh = !exists;
  out.unreadable = std::move(unreadable);
  out.fault = cannotWrite;
  out.detail = cannotWriteDetail;
  bool writable =
      cannotWrite == SaveFault::None && folderWritable && !sqlite3_db_readonly(db.get(), "main");
  if (!sql && writable) {
    rc = Exec(db.get(), (Declaration("prefs") + ";").c_str());
    if (rc != SQLITE_OK) {
      out.fault = FaultOf(db.get(), rc);
      out.detail = Detail(db.get(), rc);
      writable = false;
    }
  } else if (sql && Squeezed(*sql) != Squeezed(Declaration("prefs"))) {
    // Another declaration (no unique key, other types) makes our writes fail or lets a NULL
    // in; the rows move into the declared table and the file as it was stays beside it.
    rc = SQLITE_READONLY;
    std::string kept;
    if (writable) {
      kept = FreeNameBeside(path, ".before-migration-");
      rc = CopyTo(db.get(), kept);
      if (rc == SQLITE_OK) rc = Migrate(db.get(), rows);
    }
    if (rc == SQLITE_OK) {
      Log::Warning("The save file " + path +
                   " held its settings in a table of another shape; the " +
                   std::to_string(rows.size()) +
                   " settings that could be read were moved into the current one, and the file "
                   "as it was is kept as " +
                   kept);
    } else {
      if (out.fault == SaveFault::None) {
        out.fault = FaultOf(db.get(), rc);
        out.detail = writable ? Detail(db.get(), rc) : "the file is read-only";
      }
      writable = false;
    }
  }
  if (writable) {
    // Every commit is whole in either journal mode, so a lock that keeps the mode from changing
    // is no fault. With the log in WAL mode a commit need not wait for the disk: no kill of the
    // game can lose or tear a commit the system has taken, and a power cut can only take the
    // last commits back, never leave the file damaged (the log is synced before each
    // checkpoint, the file after it). A rollback journal keeps the full sync, without which a
    // power cut could damage the file.
    bool wal = false;
    {
      Stmt mode(db.get(), "PRAGMA journal_mode=WAL;");
      const unsigned char* now = mode.rc == SQLITE_OK && sqlite3_step(mode.s) == SQLITE_ROW
                                     ? sqlite3_column_text(mode.s, 0)
                                     : nullptr;
      wal = now && sqlite3_stricmp(reinterpret_cast<const char*>(now), "wal") == 0;
    }
    Exec(db.get(), wal ? "PRAGMA synchronous=NORMAL;" : "PRAGMA synchronous=FULL;");
  } else if (out.fault == SaveFault::None) {
    out.fault = SaveFault::ReadOnly;
    out.detail = folderWritable ? "the file is read-only" : "its folder cannot be written";
  }
  out.rows = std::move(rows);
  // A file just made, moved aside or migrated is kept as it now is.
  if (writable) PersistSaveFolder();
  out.file = std::unique_ptr<SaveFile>(new SaveFile(Db(db.release()), writable));
  return out;
}

SaveFile::Result SaveFile::Write(bool clearAll, const std::vector<StoreChange>& changes, int wait) {
  if (!writable_) return {SaveFault::ReadOnly, "the file is open read-only"};
  sqlite3* db = db_.get();
  sqlite3_busy_timeout(db, wait);
  int rc = Exec(db, "BEGIN IMMEDIATE;");
  if (rc == SQLITE_OK && clearAll) rc = Exec(db, "DELETE FROM prefs;");
  if (rc == SQLITE_OK) {
    Stmt upsert(db, kUpsert);
    Stmt remove(db, "DELETE FROM prefs WHERE key = ?1;");
    rc = upsert.rc != SQLITE_OK ? upsert.rc : remove.rc;
    for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
      if (it->value) {
        rc = Upsert(upsert.s, it->key, *it->value);
      } else {
        sqlite3_reset(remove.s);
        sqlite3_bind_text(remove.s, 1, it->key.data(), static_cast<int>(it->key.size()),
                          SQLITE_TRANSIENT);
        rc = sqlite3_step(remove.s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
    }
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT;");
  if (rc == SQLITE_OK) {
    PersistSaveFolder();
    return {};
  }
  Result failed{FaultOf(db, rc), Detail(db, rc)};
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK;");
  return failed;
}

const char* SaveFaultName(SaveFault fault) {
  switch (fault) {
    case SaveFault::None:
      return "none";
    case SaveFault::ReadOnly:
      return "read-only";
    case SaveFault::Busy:
      return "busy";
    case SaveFault::DiskFull:
      return "disk full";
    case SaveFault::NotAFile:
      return "not a file";
    case SaveFault::NoAccess:
      return "no access";
    case SaveFault::Damaged:
      return "damaged";
    case SaveFault::Failed:
      return "failed";
    case SaveFault::StorageFull:
      return "storage full";
    case SaveFault::StorageFailed:
      return "storage failed";
    case SaveFault::NoStorage:
      return "no storage";
  }
  return "failed";
}

}  // namespace engine
