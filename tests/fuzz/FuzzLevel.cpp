#include "levelplay/LevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A level table from outside: it loads and the game plays it as its first level, or it is
// refused with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "levels/Fuzz.json",
       .load =
           [](HeadlessGame& game) { game.engine().assets().LoadAsset<LevelTable>("levels/Fuzz"); },
       .standIn = "levels/Start01.json",
       .playsInOriginsPlace = false});
  fuzzer.Run(data, size);
  return 0;
}
