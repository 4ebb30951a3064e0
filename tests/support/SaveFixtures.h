#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// Real save files in real trouble, for the store's tests: a folder of its own per test, plain
// SQLite connections that see only what is committed, another process holding a lock, and a
// file that cannot be written even by root.
namespace save_fixtures {

class TempDir : public testing_support::TempFolder {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name = "save.db") const { return (path() / name).string(); }
  // The names in the folder that start with `prefix`.
  std::vector<std::string> Named(const std::string& prefix) const;
};

// Runs SQL on a connection of its own; false (with SQLite's words in `error`) on failure.
bool Sql(const std::string& file, const std::string& sql, std::string* error = nullptr);
// The committed value of a key, as text; nothing when the key or the file is not there.
std::optional<std::string> Committed(const std::string& file, const std::string& key);
// The first line of PRAGMA integrity_check.
std::string Integrity(const std::string& file);

// A save file holding a player's progress: level 12, chest progress 0, 250 coins.
void WriteProgress(const std::string& file, const std::string& journalMode = "DELETE");

// Another process with its own connection to the file, running `sql` and then holding on to
// whatever locks that leaves it until Release (or the destructor).
class LockHolder {
 public:
  LockHolder(const std::string& file, const std::string& sql);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holding() const { return holding_; }
  void Release();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

// A mount of the test's own over a folder, seen by this process alone (it moves into a mount
// namespace of its own the first time): a small tmpfs that fills up as a real disk does, or the
// folder bound onto itself read-only. Made only where the process may mount (root, namespaces).
class Mount {
 public:
  // A tmpfs of `bytes` over `folder`, with what the folder held copied in.
  static std::unique_ptr<Mount> SmallDisk(const std::string& folder, size_t bytes,
                                          std::string& why);
  // `folder` bound onto itself and made read-only: every write there fails with EROFS.
  static std::unique_ptr<Mount> ReadOnly(const std::string& folder, std::string& why);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  // Fills the small disk to its last byte; Free gives the room back.
  void Fill();
  void Free();
  // Makes a read-only bind writable again.
  void MakeWritable();

 private:
  explicit Mount(std::string folder) : folder_(std::move(folder)) {}
  std::string folder_;
};

// Runs `fn` in a child process as the unprivileged user `nobody` and returns its exit status
// (-1 when it could not be started); for root, whom file modes do not stop.
int RunAsNobody(const std::function<int()>& fn);
uid_t NobodyUid();
gid_t NobodyGid();

// Makes a file or folder that no one can write: its mode for a normal user, its immutable
// attribute for root, who ignores modes. False (with the reason) when neither is possible here.
bool MakeUnwritable(const std::string& file, std::string& why);
void MakeWritable(const std::string& file);

}  // namespace save_fixtures
