/*
 * Turns text into an SQLite file on which the game's store can be opened. The constructor only
 * splits and types the text and refuses nothing; Write then makes the prefs table, through the
 * store itself or from the declaration, and inserts the rows one by one. A bad row is dropped
 * alone, while a bad declaration fails the whole write.
 */
#include "tests/fuzz/SaveFileText.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>

#include "platform/Store.h"

namespace {

// Enough rows for any real save; more only slow the fuzzer down.
constexpr size_t kMaxRows = 256;

// After "i:" or "r:" the whole rest of the field must parse: "i:12" gives the integer 12, but
// "i:12x" or a number out of range stays text, prefix included. So no field is ever refused.
SaveFileText::Value ParseValue(std::string_view field) {
  if (field == "NULL") return SaveFileText::Null{};
  if (field.size() >= 2 && field[1] == ':') {
    const std::string_view body = field.substr(2);
    const char* begin = body.data();
    const char* end = begin + body.size();
    switch (field[0]) {
      case 'i': {
        int64_t v = 0;
        auto r = std::from_chars(begin, end, v);
        if (r.ec == std::errc() && r.ptr == end) return v;
        break;
      }
      case 'r': {
        double v = 0;
        auto r = std::from_chars(begin, end, v);
        if (r.ec == std::errc() && r.ptr == end) return v;
        break;
      }
      case 't':
        return std::string(body);
      case 'x': {
        std::vector<uint8_t> bytes;
        // Takes two digits at a time and stops at the first bad pair, keeping the bytes before it:
        // "4a4g" gives the single byte 0x4a, and so does "4a5", whose odd last digit is dropped.
        for (size_t i = 0; i + 1 < body.size(); i += 2) {
          uint8_t b = 0;
          auto r = std::from_chars(body.data() + i, body.data() + i + 2, b, 16);
          if (r.ec != std::errc() || r.ptr != body.data() + i + 2) break;
          bytes.push_back(b);
        }
        return bytes;
      }
      default:
        break;
    }
  }
  return std::string(field);
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Gives null on an SQL error. `tail` is set to point into `sql`, so the caller's string must
// outlive any use of it.
Stmt Prepare(sqlite3* db, const std::string& sql, const char** tail = nullptr) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, tail) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return Stmt(s);
}

void Bind(sqlite3_stmt* s, int index, const SaveFileText::Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    sqlite3_bind_int64(s, index, *i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    sqlite3_bind_double(s, index, *d);
  } else if (const auto* t = std::get_if<std::string>(&v)) {
    sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
  } else if (const auto* b = std::get_if<std::vector<uint8_t>>(&v)) {
    sqlite3_bind_blob(s, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(s, index);
  }
}

}  // namespace

SaveFileText::SaveFileText(std::string_view text) {
  size_t start = 0;
  bool first = true;
  while (start <= text.size() && rows_.size() < kMaxRows) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Lets a text with CRLF line ends still ask for the game's table with "-".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      gameTable_ = line == "-";
      declaration_ = std::string(line);
      first = false;
    } else if (!line.empty()) {
      std::vector<Value> row;
      size_t at = 0;
      while (true) {
        const size_t tab = line.find('\t', at);
        row.push_back(ParseValue(line.substr(at, tab == std::string_view::npos ? tab : tab - at)));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
      }
      rows_.push_back(std::move(row));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}

bool SaveFileText::Write(const std::string& path, std::vector<size_t>* stored) const {
  if (gameTable_) engine::Store::OpenFile(path);
  // Counts the progress callbacks of all statements on this connection together, one per roughly
  // 1000 SQLite instructions; the 1001st, after about a million, interrupts the running statement.
  // Declared before `db`, so it outlives the handler that points to it.
  int progressSteps = 0;  // the game makes its table and closes the file
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned before the check, since SQLite can hand back a handle even when opening fails, and that
  // handle must still be closed.
  Db db(raw);
  if (opened != SQLITE_OK) return false;
  // A declaration may compute its rows ("AS SELECT ..."): keep that short and the file small.
  sqlite3_progress_handler(
      db.get(), 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 1000 ? 1 : 0; },
      &progressSteps);
  sqlite3_exec(db.get(), "PRAGMA max_page_count = 1024;", nullptr, nullptr, nullptr);
  // An empty declaration makes no table: on a new file each insert below then fails to prepare,
  // and Write still returns true with no row stored.
  if (!gameTable_ && !declaration_.empty()) {
    const std::string sql = "CREATE TABLE prefs " + declaration_;
    const char* tail = nullptr;
    Stmt create = Prepare(db.get(), sql, &tail);
    // One statement only: whatever follows the declaration is not part of the table.
    if (!create || std::string_view(tail).find_first_not_of(" \t;") != std::string_view::npos)
      return false;
    if (sqlite3_step(create.get()) != SQLITE_DONE) return false;
  }
  sqlite3_exec(db.get(), "BEGIN;", nullptr, nullptr, nullptr);
  for (size_t r = 0; r < rows_.size(); ++r) {
    const std::vector<Value>& row = rows_[r];
    std::string sql = "INSERT INTO prefs VALUES (";
    for (size_t i = 0; i < row.size(); ++i) sql += i ? ",?" : "?";
    sql += ");";
    Stmt insert = Prepare(db.get(), sql);
    // Preparing fails when the row has more or fewer values than the table has columns; only this
    // row is skipped, and `r` still counts it.
    if (!insert) continue;
    for (size_t i = 0; i < row.size(); ++i) Bind(insert.get(), static_cast<int>(i + 1), row[i]);
    if (sqlite3_step(insert.get()) == SQLITE_DONE && stored) stored->push_back(r);
  }
  sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, nullptr);
  return true;
}
