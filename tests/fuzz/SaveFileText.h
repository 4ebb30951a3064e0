#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A save database written as text, so that a fuzzer can change a table's shape and its rows
// alike and a seed can be read and written by hand:
//
//   -                                      the game's own table, or the rest of a CREATE TABLE
//   t:CurrentLevel  t:int  i:12            statement ("(key, type, value)"); then one row a line,
//   t:CurrencyKey   t:string  t:30         its values split by tabs: NULL, i:INTEGER, r:REAL,
//                                          t:TEXT or x:HEX-BLOB (anything else is text as it is)
class SaveFileText {
 public:
  struct Null {};
  using Value = std::variant<Null, int64_t, double, std::string, std::vector<uint8_t>>;

  explicit SaveFileText(std::string_view text);

  // Whether the first line asks for the table the game makes itself.
  bool gameTable() const { return gameTable_; }
  const std::string& declaration() const { return declaration_; }
  const std::vector<std::vector<Value>>& rows() const { return rows_; }

  // Writes the database at `path` (which must not exist). Rows the table refuses are left out;
  // the ones it took are listed in `stored`, by index. False when the declaration is not one
  // CREATE TABLE statement.
  bool Write(const std::string& path, std::vector<size_t>* stored) const;

 private:
  bool gameTable_ = false;
  std::string declaration_;
  std::vector<std::vector<Value>> rows_;
};
