#pragma once
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

// The bytes of a mono 16-bit PCM WAV file at kRate holding `samples` (clamped to -1..1).
std::vector<unsigned char> EncodeWav(const Buffer& samples);

// The bytes of a mono 4-bit IMA ADPCM WAV file at `rate` holding `samples`: a quarter of the
// PCM size. Its blocks hold `samplesPerBlock` samples each (8k + 1), and a "fact" chunk says how
// many there are, so a decoder gives back exactly as many (a loop stays its own length).
std::vector<unsigned char> EncodeImaAdpcmWav(const Buffer& samples, int rate, int samplesPerBlock);

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
// Empty when the file cannot be read.
std::vector<unsigned char> ReadFile(const std::string& path);

}  // namespace sfx
