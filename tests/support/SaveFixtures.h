#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Real save files in real trouble, for the store's tests: a folder of its own per test, plain
// SQLite connections that see only what is committed, another process holding a lock, and a
// file that cannot be written even by root.
namespace save_fixtures {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name = "save.db") const { return (path_ / name).string(); }
  // The names in the folder that start with `prefix`.
  std::vector<std::string> Named(const std::string& prefix) const;

 private:
  std::filesystem::path path_;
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

// Makes a file or folder that no one can write: its mode for a normal user, its immutable
// attribute for root, who ignores modes. False (with the reason) when neither is possible here.
bool MakeUnwritable(const std::string& file, std::string& why);
void MakeWritable(const std::string& file);

}  // namespace save_fixtures
