#include "platform/render/Material.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A material from outside: it loads and dresses the balls of the default skin, or it is refused
// with a DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "materials/Fuzz.json",
       .load = [](HeadlessGame&) { engine::LoadMaterial("materials/Fuzz"); },
       .standIn = "materials/skins/Glossy.json"});
  fuzzer.Run(data, size);
  return 0;
}
