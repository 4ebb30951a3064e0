/*
 * Builds the troubled conditions a save store is tested under: SQLite files with known rows, a
 * second process that holds a lock, files and folders that refuse writes, and small or read-only
 * mounts. The SQL helpers open and close a connection per call, so they share nothing but the
 * file. Both kinds of Mount go through PrivateMounts first, which moves the process into its own
 * mount namespace, and the Mount object then owns the unmounting. Helpers that depend on
 * privileges hand back false or null with a reason in `why`.
 */
#include "tests/support/SaveFixtures.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace save_fixtures {

namespace {

// Reads the current flags and changes one bit, so the file's other attributes survive. The file is
// opened read-only because an immutable one cannot be opened for writing, and O_NONBLOCK keeps a
// FIFO from blocking the open.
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

TempDir::TempDir() : TempFolder("save") {}

// Root ignores modes, so a test may have made files immutable instead; the folder removes
// itself once they are not.
TempDir::~TempDir() {
  std::error_code ec;
  // Entries cannot be removed from an immutable folder, so its own flag must go too. This body
  // runs before the base class destructor, which does the removing.
  SetImmutable(path().string(), false);
  for (const auto& e : fs::directory_iterator(path(), ec)) {
    // Opening a symlink would follow it and change a target that may lie outside the folder.
    if (!e.is_symlink(ec)) SetImmutable(e.path().string(), false);
  }
}

std::vector<std::string> TempDir::Named(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(path())) {
    const std::string name = e.path().filename().string();
    // Searching from position 0 only makes this a starts-with test; an empty prefix matches every
    // name.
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

std::optional<std::string> Committed(const std::string& file, const std::string& key) {
  if (!fs::is_regular_file(file)) return std::nullopt;
  sqlite3* db = nullptr;
  std::optional<std::string> out;
  // Without SQLITE_OPEN_CREATE a look never makes a file. Read-write access lets SQLite roll back
  // a journal left by a writer that died, which a read-only connection cannot do.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // A NULL value gives a null pointer and counts as nothing; a number comes back as its text,
      // 12 as "12".
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// Gives "ok" for a sound database, otherwise the first problem found, SQLite's error, or "cannot
// open".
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

// The file must not hold a prefs table yet: CREATE would fail and the INSERT after it would not
// run. WAL mode is recorded in the file and holds for later connections; other journal modes end
// with this one.
void WriteProgress(const std::string& file, const std::string& journalMode) {
  Sql(file, "PRAGMA journal_mode=" + journalMode +
                ";"
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK "
                "(type IN ('int','float','string')), value NOT NULL);"
                "INSERT INTO prefs VALUES ('CurrentLevel', 'int', 12), ('ChessProgressKey', "
                "'int', 0), ('CurrencyKey', 'string', '250');");
}

// One pipe carries the child's verdict, the other the word to let go. The constructor blocks until
// the verdict arrives, so holding() is settled when it returns.
LockHolder::LockHolder(const std::string& file, const std::string& sql) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // If the child kept this end, its read below would not see end of file when the test process
    // dies.
    close(release[1]);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const char ok =
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(release[0], &c, 1);  // until released, or the test is gone
    sqlite3_close(db);
    // Skips the exit handlers and buffered output the child inherited from the test program.
    _exit(0);
  }
  // With the parent's copy closed, a child that dies before writing ends the read below instead of
  // hanging it.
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

// Waits for the child to exit, so its locks are gone on return. Clearing pid_ makes a second call,
// such as the destructor's, do nothing.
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
  // The flag comes off first, since chmod fails on an immutable file.
  SetImmutable(file, false);
  chmod(file.c_str(), fs::is_directory(file) ? 0755 : 0644);
}

namespace {

// Mounts made by a test stay within the test's process, and end with it whatever happens.
bool PrivateMounts(std::string& why) {
  // -1 is untried, 0 refused, 1 done; later calls repeat the first outcome and reason. Making the
  // mounts private matters because a new namespace can still pass mounts back to the old one.
  static int done = -1;
  static std::string reason;
  if (done < 0) {
    done = 0;
    if (geteuid() != 0) {
      reason = "only root can mount here";
    } else if (unshare(CLONE_NEWNS) != 0) {
      reason = std::string("no mount namespace of its own: ") + std::strerror(errno);
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      reason = std::string("the mounts cannot be made private: ") + std::strerror(errno);
    } else {
      done = 1;
    }
  }
  why = reason;
  return done == 1;
}

std::vector<std::pair<std::string, std::string>> Contents(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out.emplace_back(e.path().filename().string(),
                     std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return out;
}

}  // namespace

std::unique_ptr<Mount> Mount::SmallDisk(const std::string& folder, size_t bytes, std::string& why) {
  if (!PrivateMounts(why)) return nullptr;
  // Read before mounting, because the tmpfs hides the originals. Only regular files directly in
  // the folder are carried over.
  const auto kept = Contents(folder);
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    why = std::string("a tmpfs cannot be mounted: ") + std::strerror(errno);
    return nullptr;
  }
  for (const auto& [name, data] : kept) {
    std::ofstream(fs::path(folder) / name, std::ios::binary) << data;
  }
  return std::unique_ptr<Mount>(new Mount(folder));
}

std::unique_ptr<Mount> Mount::ReadOnly(const std::string& folder, std::string& why) {
  if (!PrivateMounts(why)) return nullptr;
  // Two steps are needed: the kernel ignores MS_RDONLY while creating a bind and applies it on the
  // remount.
  if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    why = std::string("the folder cannot be bound read-only: ") + std::strerror(errno);
    umount2(folder.c_str(), MNT_DETACH);
    return nullptr;
  }
  return std::unique_ptr<Mount>(new Mount(folder));
}

Mount::~Mount() {
  umount2(folder_.c_str(), MNT_DETACH);
}

void Mount::Fill() {
  std::ofstream out(fs::path(folder_) / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  out.close();
  // The last part block, byte by byte.
  std::ofstream tail(fs::path(folder_) / "filler-tail", std::ios::binary);
  // Flushing every byte makes a full disk show at once instead of after the stream's buffer fills.
  while (tail.put('x') && tail.flush()) {
  }
}

void Mount::Free() {
  std::error_code ec;
  fs::remove(fs::path(folder_) / "filler", ec);
  fs::remove(fs::path(folder_) / "filler-tail", ec);
}

void Mount::MakeWritable() {
  mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr);
}

uid_t NobodyUid() {
  const passwd* pw = getpwnam("nobody");
  return pw ? pw->pw_uid : 65534;
}

gid_t NobodyGid() {
  const passwd* pw = getpwnam("nobody");
  return pw ? pw->pw_gid : 65534;
}

int RunAsNobody(const std::function<int()>& fn) {
  const uid_t uid = NobodyUid();
  const gid_t gid = NobodyGid();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Groups and gid must change while the process is still root; after setuid it may no longer do
    // so.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(125);
    // Only the low eight bits of the result reach the parent, so 256 would read as 0.
    _exit(fn());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace save_fixtures
