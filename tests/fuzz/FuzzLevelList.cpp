#include "levelplay/SpawnLevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A level list from outside: it loads and the game starts on it as its start list, or it is
// refused with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer({.file = "levellists/Fuzz.json",
                                .load =
                                    [](HeadlessGame& game) {
                                      game.engine().assets().LoadAsset<SpawnLevelTable>(
                                          "levellists/Fuzz");
                                    },
                                .standIn = "levellists/Start.json"});
  fuzzer.Run(data, size);
  return 0;
}
