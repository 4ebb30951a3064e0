#include "platform/ui/Sprite.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

// A picture from outside: it reads with its size and slice border and draws, or it reads as no
// picture with an error line; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer({.file = "sprites/Fuzz.svg", .load = [](HeadlessGame&) {
                                  // The library keeps pictures by path; each input is a new one.
                                  engine::SpriteLibrary::Get().Clear();
                                  const engine::Sprite sprite = engine::Sprite::Load("Fuzz");
                                  if (const engine::SpriteAsset* asset = sprite.asset()) {
                                    asset->size();
                                    asset->border();
                                    asset->TextureOfSize(24, 16);
                                  }
                                }});
  fuzzer.Run(data, size);
  return 0;
}
