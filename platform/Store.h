#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// The persistent settings store: integer, float and string values by key, in one SQLite table
// `prefs(key, type, value)`. Every write is its own committed transaction.
class Store {
 public:
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // Opens (or creates) the save file. A file that is not a database is moved aside and a new
  // one is started; a folder that cannot be created or written throws std::runtime_error.
  static std::unique_ptr<Store> OpenFile(const std::string& path);
  static std::unique_ptr<Store> OpenMemory();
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
  // Writes are committed as they happen; kept for callers that expect it.
  void Save() {}

  std::optional<Value> Get(const std::string& key) const;
  std::vector<Entry> All() const;
  const std::string& path() const { return path_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  Store(sqlite3* db, std::string path);
  void Put(const std::string& key, const char* type, const Value& value);

  std::unique_ptr<sqlite3, DbCloser> db_;
  std::string path_;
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
  static void Save() {}
};

}  // namespace engine
