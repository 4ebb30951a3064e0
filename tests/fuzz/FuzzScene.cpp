#include "platform/Engine.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A scene file from outside: it loads, wakes and runs a few frames, or it is refused with a
// DataError; it never crashes and leaves nothing behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer({.file = "scenes/Fuzz.json", .load = [](HeadlessGame& game) {
                                  game.engine().LoadScene("Fuzz");
                                  game.Step(3);
                                }});
  fuzzer.Run(data, size);
  return 0;
}
