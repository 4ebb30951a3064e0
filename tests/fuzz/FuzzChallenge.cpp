#include "challenges/ChallengeDetail.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A challenge from outside: it loads and the game starts with it first in the catalogue, or it
// is refused with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "challenges/Fuzz.json",
       .load =
           [](HeadlessGame& game) {
             game.engine().assets().LoadAsset<ChallengeDetail>("challenges/Fuzz");
           },
       .standIn = "challenges/Cup.json",
       .beforePlay =
           [](HeadlessGame& game) {
             // A player far enough on that every challenge is open.
             game.engine().store().SetInt("CurrentLevel", 45);
           }});
  fuzzer.Run(data, size);
  return 0;
}
