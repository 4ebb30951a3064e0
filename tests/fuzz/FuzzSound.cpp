#include "platform/audio/AudioClip.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A sound from outside: it decodes to samples the mixer can play, or it is refused with a
// DataError naming the file; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "sounds/Fuzz.wav", .load = [](HeadlessGame&) { engine::AudioClip::Load("Fuzz"); }});
  fuzzer.Run(data, size);
  return 0;
}
