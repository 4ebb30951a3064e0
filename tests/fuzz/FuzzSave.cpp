#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "platform/Store.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"
#include "tests/fuzz/SaveFileText.h"

namespace fs = std::filesystem;

namespace {

// Every key the game reads, and the per-skin keys of the shipped skins' Ids.
std::vector<std::string> GameKeys() {
  std::vector<std::string> keys = {
      "CurrentLevel", "ChessProgressKey", "SelectedBall", "HapticKey", "SoundKey", "IsNewUser",
      "CurrencyKey",  "UserVersionKey",   "HighScore",    "ExpPoint",  "LastRank"};
  for (int id = 0; id < 8; ++id) {
    keys.push_back("UnlockedBall" + std::to_string(id));
    keys.push_back("WatchedBall" + std::to_string(id));
  }
  return keys;
}

void ReadEveryWay(const engine::Store& store, const std::string& key) {
  store.HasKey(key);
  store.Get(key);
  store.GetInt(key, -7);
  store.GetFloat(key, -7);
  store.GetString(key, "default");
}

// A row as the game writes it into its own table must read back as it was written.
void CheckGameRow(const engine::Store& store, const std::vector<SaveFileText::Value>& row) {
  if (row.size() != 3) return;
  const auto* key = std::get_if<std::string>(&row[0]);
  const auto* type = std::get_if<std::string>(&row[1]);
  if (!key || !type || key->find('\0') != std::string::npos) return;
  if (*type == "int") {
    const auto* v = std::get_if<int64_t>(&row[2]);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return;
    if (store.GetInt(*key, 0) != *v || store.GetInt(*key, 1) != *v) __builtin_trap();
  } else if (*type == "string") {
    const auto* v = std::get_if<std::string>(&row[2]);
    if (!v || v->find('\0') != std::string::npos) return;
    if (store.GetString(*key, "a") != *v || store.GetString(*key, "b") != *v) __builtin_trap();
  } else if (*type == "float") {
    // The game writes a float as its shortest text; a number stored as such reads the same.
    float f = 0;
    if (const auto* v = std::get_if<double>(&row[2])) {
      f = static_cast<float>(*v);
      if (static_cast<double>(f) != *v) return;
    } else if (const auto* t = std::get_if<std::string>(&row[2])) {
      const char* end = t->data() + t->size();
      const auto r = std::from_chars(t->data(), end, f);
      if (r.ec != std::errc() || r.ptr != end) return;
    } else {
      return;
    }
    if (!std::isfinite(f)) return;
    if (store.GetFloat(*key, 0) != f || store.GetFloat(*key, 1) != f) __builtin_trap();
  }
}

// A folder of its own for this process's save files, emptied before every input and removed at
// the end.
class SaveFolder {
 public:
  SaveFolder()
      : dir_(fs::temp_directory_path() / ("poddrop-fuzz-save-" + std::to_string(getpid()))) {}
  ~SaveFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Fresh() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    return (dir_ / "save.db").string();
  }

 private:
  fs::path dir_;
};

}  // namespace

// A save file from outside, of any table shape, rows and types: the store opens it (keeping the
// player's progress or moving an unusable file aside), every key reads as a value or the
// caller's default, and the game starts and plays on it; nothing crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SaveFolder folder;
  static const std::vector<std::string> keys = GameKeys();
  const SaveFileText text(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string path = folder.Fresh();
  std::vector<size_t> stored;
  if (!text.Write(path, &stored)) return 0;
  {
    auto store = engine::Store::OpenFile(path);
    for (const auto& entry : store->All()) ReadEveryWay(*store, entry.key);
    for (const auto& key : keys) ReadEveryWay(*store, key);
    if (text.gameTable()) {
      for (size_t r : stored) CheckGameRow(*store, text.rows()[r]);
    }
  }
  HeadlessGame game(POD_DATA_DIR, path);
  game.Play(70);
  DumpState(game.engine());
  return 0;
}
