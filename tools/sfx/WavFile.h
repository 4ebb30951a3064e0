#pragma once
#include <string>
#include <vector>

#include "tools/sfx/Synth.h"

namespace sfx {

// The bytes of a mono 16-bit PCM WAV file at kRate holding `samples` (clamped to -1..1).
std::vector<unsigned char> EncodeWav(const Buffer& samples);

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
// Empty when the file cannot be read.
std::vector<unsigned char> ReadFile(const std::string& path);

}  // namespace sfx
