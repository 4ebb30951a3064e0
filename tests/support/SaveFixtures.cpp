/*
 * Builds the save-file conditions that the store's tests need, using real files, SQLite
 * connections and processes. TempDir gives each test a folder and can remove it even after parts
 * were made unwritable. The SQL helpers open and close a connection per call, so they see the file
 * as another program would. LockHolder forks a child that takes locks, and talks to it over two
 * pipes. MakeUnwritable and MakeWritable belong together as a pair around a test's failing writes.
 */
#include "tests/support/SaveFixtures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace save_fixtures {

namespace {

// Together with the process id this gives each folder its own name. It is a plain int, so folders
// must be made from one thread at a time.
int counter = 0;

// Reads the flags first and changes one bit, so the file's other attributes survive. O_NONBLOCK
// keeps the open from waiting on a pipe.
bool SetImmutable(const std::string& file, bool on) {
  const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

}  // namespace

TempDir::TempDir() {
  path_ = fs::temp_directory_path() /
          ("poddrop-save-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A folder left by an earlier process with the same id would otherwise bring old files into the
  // test.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

// The order matters: an immutable folder refuses changes, and its entries cannot be listed or
// deleted without owner rights. Errors go into a code, as a destructor must not throw.
TempDir::~TempDir() {
  std::error_code ec;
  SetImmutable(path_.string(), false);
  fs::permissions(path_, fs::perms::owner_all, ec);
  for (const auto& e : fs::directory_iterator(path_, ec)) {
    // Opening a symlink would follow it and change the attribute of a file outside this folder.
    if (!e.is_symlink(ec)) SetImmutable(e.path().string(), false);
  }
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Named(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(path_)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  return out;
}

bool Sql(const std::string& file, const std::string& sql, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(file.c_str(), &db);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  // The message belongs to the connection, so it is copied before the close.
  if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(db);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

// Opens without the create flag, so asking never makes a file. Read-write access lets SQLite roll
// back a journal left by a dead writer. Integers come back as text, 12 as "12", and a NULL value
// counts as nothing.
std::optional<std::string> Committed(const std::string& file, const std::string& key) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
    }
    // Finalizing comes before closing, because sqlite3_close refuses while a statement is open. A
    // null statement is harmless here.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// Gives "ok" for a sound database and SQLite's error text when the check cannot run, for example
// on a file that is no database.
std::string Integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr);
    out = st && sqlite3_step(st) == SQLITE_ROW
              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
              : sqlite3_errmsg(db);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// The value column has no declared type, so it keeps integers and text as they are inserted.
void WriteProgress(const std::string& file, const std::string& journalMode) {
  Sql(file, "PRAGMA journal_mode=" + journalMode +
                ";"
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
                "(type IN ('int','float','string')), value NOT NULL);"
                "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 12), ('ChessProgressKey', "
                "'int', 0), ('CurrencyKey', 'string', '250');");
}

// The constructor returns only after the child has reported, so holding() is settled and the locks
// are taken before the test goes on.
LockHolder::LockHolder(const std::string& file, const std::string& sql) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // With this end closed in the child, the read below sees end-of-file if the test process dies,
    // and the child does not linger.
    close(release[1]);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const char ok =
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(release[0], &c, 1);  // until released, or the test is gone
    sqlite3_close(db);
    // Leaves without running the exit handlers and buffer flushes inherited from the test process.
    _exit(0);
  }
  // If the child dies before reporting, the read below now ends with 0 bytes instead of waiting
  // forever.
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char ok = 'n';
  holding_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
}

LockHolder::~LockHolder() {
  Release();
}

// Waits for the child to exit, so its locks are gone on return. Resetting the pid makes a second
// call, such as the destructor's, do nothing.
void LockHolder::Release() {
  if (pid_ <= 0) return;
  const char c = 'x';
  (void)!write(release_, &c, 1);
  close(release_);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  holding_ = false;
}

bool MakeUnwritable(const std::string& file, std::string& why) {
  if (geteuid() != 0) {
    chmod(file.c_str(), fs::is_directory(file) ? 0555 : 0444);
    if (access(file.c_str(), W_OK) != 0) return true;
    why = "chmod 0444 left the file writable";
    return false;
  }
  if (SetImmutable(file, true)) return true;
  why = std::string("running as root, and the immutable attribute cannot be set here: ") +
        std::strerror(errno);
  return false;
}

void MakeWritable(const std::string& file) {
  // The attribute goes first, since chmod fails on an immutable file.
  SetImmutable(file, false);
  chmod(file.c_str(), fs::is_directory(file) ? 0755 : 0644);
}

}  // namespace save_fixtures
