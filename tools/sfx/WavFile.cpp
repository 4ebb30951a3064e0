/*
 * Lays out WAV files in memory, as 16-bit PCM or as IMA ADPCM, and moves whole files to and from
 * disk. Samples pass through ToPcm and then go straight into the output or through ImaCoder, block
 * by block. The bytes depend on the arguments alone, so a caller can compare them with a file read
 * back.
 */
#include "tools/sfx/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace sfx {

namespace {
// Low byte first, as WAV wants it on every machine; Put32 keeps the same order by writing its low
// half first.
void Put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

// Clamping comes before the cast, which could not hold a larger value. Full scale is symmetric: -1
// gives -32767.
int16_t ToPcm(double s) {
  return static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
}

// A decoder walks this table and the next in step with the coder, so one changed entry would make
// the two drift apart.
constexpr int kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The standard IMA ADPCM coder: each 4-bit code moves the prediction the way a decoder will.
class ImaCoder {
 public:
  // The step index is kept on purpose: it carries over from block to block, and each block header
  // records it.
  void Reset(int sample) { predicted_ = sample; }
  int predicted() const { return predicted_; }
  int index() const { return index_; }

  // Bit 3 is the sign; the lower bits say whether a whole, a half and a quarter step fit into the
  // difference. A fresh coder given 10 has step 7: 7 fits, then 3, then nothing is left, so the
  // code is 6, the prediction 10 and the next index 6.
  unsigned char Encode(int sample) {
    int step = kStepSizes[index_];
    int diff = sample - predicted_;
    unsigned char code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    int moved = step >> 3;
    if (diff >= step) {
      code |= 4;
      diff -= step;
      moved += step;
    }
    step >>= 1;
    if (diff >= step) {
      code |= 2;
      diff -= step;
      moved += step;
    }
    step >>= 1;
    if (diff >= step) {
      code |= 1;
      moved += step;
    }
    // The prediction follows what the decoder will hold, not the true sample, so the next code
    // also corrects this one's rounding error.
    predicted_ = std::clamp(predicted_ + ((code & 8) ? -moved : moved), -32768, 32767);
    index_ = std::clamp(index_ + kIndexSteps[code], 0, 88);
    return code;
  }

 private:
  int predicted_ = 0;
  int index_ = 0;
};

}  // namespace

std::vector<unsigned char> EncodeImaAdpcmWav(const Buffer& samples, int rate, int samplesPerBlock) {
  const size_t perBlock = static_cast<size_t>(samplesPerBlock);
  // Four header bytes carry the first sample, and the others take half a byte each: 9 samples make
  // 8 bytes.
  const uint16_t blockAlign = static_cast<uint16_t>(4 + (samplesPerBlock - 1) / 2);
  // Rounded up, so 10 samples at 9 per block need two blocks, and no samples need none.
  const size_t blocks = (samples.size() + perBlock - 1) / perBlock;
  std::vector<unsigned char> data;
  data.reserve(blocks * blockAlign);
  ImaCoder coder;
  for (size_t b = 0; b < blocks; ++b) {
    const size_t first = b * perBlock;
    // The header holds the block's first sample as it is, and where the step size stands.
    const int16_t head = ToPcm(samples[first]);
    coder.Reset(head);
    Put16(data, static_cast<uint16_t>(head));
    data.push_back(static_cast<unsigned char>(coder.index()));
    data.push_back(0);
    // Low nibble first; a short last block is padded with the prediction held.
    for (size_t i = 1; i < perBlock; i += 2) {
      const auto at = [&](size_t k) {
        return first + k < samples.size() ? ToPcm(samples[first + k]) : coder.predicted();
      };
      // Two statements, because each call changes the coder's state and the operands of a single
      // expression could run in either order.
      const unsigned char low = coder.Encode(at(i));
      const unsigned char high = coder.Encode(at(i + 1));
      data.push_back(static_cast<unsigned char>(low | (high << 4)));
    }
  }

  std::vector<unsigned char> out;
  out.reserve(60 + data.size());
  PutTag(out, "RIFF");
  // Counts all that follows this field: the WAVE tag, the fmt chunk of 28 bytes, the fact chunk of
  // 12, the data header of 8 and the data.
  Put32(out, static_cast<uint32_t>(4 + 28 + 12 + 8 + data.size()));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 20);
  Put16(out, 0x11);  // IMA ADPCM
  Put16(out, 1);     // mono
  Put32(out, static_cast<uint32_t>(rate));
  // Average bytes per second, multiplied in 64 bits against overflow: 11025 Hz with 616 bytes per
  // 1225 samples gives 5544.
  Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign / perBlock));
  Put16(out, blockAlign);
  Put16(out, 4);
  Put16(out, 2);  // the extension's size
  Put16(out, static_cast<uint16_t>(samplesPerBlock));
  PutTag(out, "fact");
  Put32(out, 4);
  Put32(out, static_cast<uint32_t>(samples.size()));
  PutTag(out, "data");
  // Blocks of 8k + 1 samples take 4 + 4k bytes, so the length is even and the chunk needs no pad
  // byte.
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<unsigned char> EncodeWav(const Buffer& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (double s : samples) Put16(out, static_cast<uint16_t>(ToPcm(s)));
  return out;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also ends here as false, since the write does nothing on a failed stream.
  return static_cast<bool>(f);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  // An empty file gives the same result as an unreadable one.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace sfx
