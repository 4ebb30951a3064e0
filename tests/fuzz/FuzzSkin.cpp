#include "market/BallType.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A ball skin from outside: it loads and the game starts with it in the market and on the
// balls, or it is refused with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "skins/Fuzz.json",
       .load = [](HeadlessGame& game) { game.engine().assets().LoadAsset<BallType>("skins/Fuzz"); },
       .standIn = "skins/Default.json",
       .beforePlay =
           [](HeadlessGame& game) {
             // The skin in use dresses the balls of the level.
             auto skin = game.engine().assets().LoadAsset<BallType>("skins/Default");
             game.engine().store().SetInt("SelectedBall", skin->Id);
           }});
  fuzzer.Run(data, size);
  return 0;
}
