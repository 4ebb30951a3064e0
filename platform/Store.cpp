#include "platform/Store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Floats go through text in the C locale's shortest round-trip form, whatever the user's
// locale, so a file written on one machine reads the same on every other.
std::string FloatText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool ParseFloat(const std::string& text, float& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Opens the file and checks that it holds our table; false when it is not a usable database.
bool OpenChecked(const std::string& path, sqlite3** out) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  const bool ok =
      Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=FULL;") &&
      Exec(db,
           "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL "
           "CHECK (type IN ('int','float','string')), value NOT NULL);") &&
      // A database of some other program, or a table of another shape, is no save file of ours.
      Exec(db, "SELECT key, type, value FROM prefs LIMIT 0;");
  if (!ok) {
    sqlite3_close(db);
    return false;
  }
  *out = db;
  return true;
}

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

void EnsureWritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    throw std::runtime_error("cannot create the save folder " + folder.string() + ": " +
                             (ec ? ec.message() : "not a folder"));
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw std::runtime_error("cannot write to the save folder " + folder.string() + ": " +
                             std::strerror(errno));
  }
}

}  // namespace

void Store::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

Store::Store(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
Store::~Store() = default;

std::unique_ptr<Store> Store::OpenMemory() {
  sqlite3* db = nullptr;
  if (!OpenChecked(":memory:", &db)) throw std::runtime_error("cannot open an in-memory store");
  return std::unique_ptr<Store>(new Store(db, ":memory:"));
}

std::unique_ptr<Store> Store::OpenFile(const std::string& path) {
  const fs::path file(path);
  EnsureWritableFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
  sqlite3* db = nullptr;
  if (OpenChecked(path, &db)) return std::unique_ptr<Store>(new Store(db, path));

  // Not a database we can use: keep it for support staff and start afresh.
  const std::string aside = path + ".corrupt-" + Timestamp();
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec)
    throw std::runtime_error("cannot move the unreadable save file " + path +
                             " aside: " + ec.message());
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::rename(path + suffix, aside + suffix, ec);
  }
  Log::Warning("The save file " + path + " is not a readable database; it was moved to " + aside +
               " and a new save file was started");
  if (!OpenChecked(path, &db)) throw std::runtime_error("cannot create the save file " + path);
  return std::unique_ptr<Store>(new Store(db, path));
}

std::optional<Store::Value> Store::Get(const std::string& key) const {
  Stmt st(db_.get(), "SELECT type, value FROM prefs WHERE key = ?1;");
  if (!st.s) return std::nullopt;
  sqlite3_bind_text(st.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
  const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  if (type == "int") return Value(static_cast<int>(sqlite3_column_int64(st.s, 1)));
  const unsigned char* raw = sqlite3_column_text(st.s, 1);
  const std::string text = raw ? reinterpret_cast<const char*>(raw) : "";
  if (type == "float") {
    float f = 0;
    if (sqlite3_column_type(st.s, 1) == SQLITE_TEXT && ParseFloat(text, f)) return Value(f);
    return Value(static_cast<float>(sqlite3_column_double(st.s, 1)));
  }
  return Value(text);
}

int Store::GetInt(const std::string& key, int fallback) const {
  auto v = Get(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : fallback;
}
float Store::GetFloat(const std::string& key, float fallback) const {
  auto v = Get(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}
std::string Store::GetString(const std::string& key, const std::string& fallback) const {
  auto v = Get(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : fallback;
}

void Store::Put(const std::string& key, const char* type, const Value& value) {
  Stmt st(db_.get(),
          "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
          "SET type = excluded.type, value = excluded.value;");
  if (!st.s) {
    Log::Error(std::string("Cannot write the setting ") + key + ": " + sqlite3_errmsg(db_.get()));
    return;
  }
  sqlite3_bind_text(st.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st.s, 2, type, -1, SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int64(st.s, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    const std::string text = FloatText(*f);
    sqlite3_bind_text(st.s, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(st.s, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(st.s) != SQLITE_DONE)
    Log::Error(std::string("Cannot write the setting ") + key + ": " + sqlite3_errmsg(db_.get()));
}

void Store::SetInt(const std::string& key, int value) {
  Put(key, "int", value);
}
void Store::SetFloat(const std::string& key, float value) {
  Put(key, "float", value);
}
void Store::SetString(const std::string& key, const std::string& value) {
  Put(key, "string", value);
}

bool Store::HasKey(const std::string& key) const {
  return Get(key).has_value();
}

void Store::DeleteKey(const std::string& key) {
  Stmt st(db_.get(), "DELETE FROM prefs WHERE key = ?1;");
  if (!st.s) return;
  sqlite3_bind_text(st.s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(st.s);
}

void Store::DeleteAll() {
  Exec(db_.get(), "DELETE FROM prefs;");
}

std::vector<Store::Entry> Store::All() const {
  std::vector<Entry> out;
  Stmt st(db_.get(), "SELECT key FROM prefs ORDER BY key;");
  if (!st.s) return out;
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    if (auto v = Get(key)) out.push_back({key, *v});
  }
  return out;
}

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

}  // namespace engine
