/*
 * Reads a save without disturbing it: the files are copied to a scratch folder, and SQLite opens,
 * recovers and checks the copy there. Rows are then sorted into readable values and a list of
 * complaints, so one bad row does not hide the others.
 */
#include "tools/monkey/SaveRead.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/StoreValue.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {
constexpr const char* kSaveFiles[] = {"save.db", "save.db-wal", "save.db-journal"};
}

// The two folders must differ, because each target file is removed before its source is looked
// for. The removal also keeps a log or journal from an earlier copy from being applied to the new
// database.
void CopySave(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const char* name : kSaveFiles) {
    std::error_code ec;
    fs::remove(fs::path(to) / name, ec);
    if (fs::exists(fs::path(from) / name)) {
      fs::copy_file(fs::path(from) / name, fs::path(to) / name,
                    fs::copy_options::overwrite_existing, ec);
    }
  }
  std::error_code ec;
  // The -shm file is an index of the write-ahead log that SQLite rebuilds; an old one would not
  // belong to the copied log.
  fs::remove(fs::path(to) / "save.db-shm", ec);
}

SaveRead ReadSave(const std::string& folder, const std::string& scratch) {
  SaveRead out;
  if (!fs::exists(fs::path(folder) / "save.db")) return out;
  out.exists = true;
  CopySave(folder, scratch);
  const std::string file = (fs::path(scratch) / "save.db").string();
  sqlite3* db = nullptr;
  // Opened for writing so that SQLite can recover from the log or roll back a journal.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out.whole = false;
    out.problem = std::string("cannot open: ") + sqlite3_errmsg(db);
    // A failed open can still leave a handle to close, and its message must be read first.
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) != SQLITE_OK ||
      sqlite3_step(st) != SQLITE_ROW) {
    out.whole = false;
    out.problem = std::string("integrity_check fails: ") + sqlite3_errmsg(db);
  } else {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string verdict = text ? text : "";
    if (verdict != "ok") {
      out.whole = false;
      out.problem = "integrity_check says: " + verdict;
    }
  }
  sqlite3_finalize(st);
  st = nullptr;
  // If the query cannot be prepared, for instance without a prefs table, the values stay empty and
  // the verdict above stands.
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs;", -1, &st, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!key) continue;
      engine::StoreValue value;
      std::string why;
      if (engine::ReadStoreValue(st, 1, 2, value, why)) {
        out.values[key] = Canon(value);
      } else {
        out.unreadable += std::string(out.unreadable.empty() ? "" : "; ") + key + ": " + why;
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

}  // namespace monkey
