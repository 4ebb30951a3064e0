#include "levelplay/Enviroment.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A palette from outside: it loads and the game colours its first level with it, or it is
// refused with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer({.file = "palettes/Fuzz.json",
                                .load =
                                    [](HeadlessGame& game) {
                                      game.engine().assets().LoadAsset<Enviroment>("palettes/Fuzz");
                                    },
                                .standIn = "palettes/Default.json"});
  fuzzer.Run(data, size);
  return 0;
}
