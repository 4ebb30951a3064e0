#pragma once
#include <string>
#include <variant>

struct sqlite3_stmt;

namespace engine {

// One value of the settings store: an integer, a float or a string.
using StoreValue = std::variant<int, float, std::string>;

// The name of a value's type in the save file: "int", "float" or "string".
const char* StoreTypeName(const StoreValue& value);

// Binds a value the way the save file keeps it; floats go in as text (see the source).
void BindStoreValue(sqlite3_stmt* statement, int index, const StoreValue& value);

// Reads a row's value from its type and value columns. A row that holds no value of ours (a
// NULL or unknown type, a value that does not fit its type) gives false and says why, in words
// for the log.
bool ReadStoreValue(sqlite3_stmt* statement, int typeColumn, int valueColumn, StoreValue& out,
                    std::string& why);

}  // namespace engine
