/*
 * Supplies the audio tests with a temporary data folder, WAV bytes built in memory, and an output
 * that only takes notes. AudioWorld ties the folder to an engine: its SetUp boots with options
 * that point at the folder, so whatever a test writes there can be loaded by name.
 */
#include "tests/audio/AudioTestData.h"

#include <fstream>

#include "platform/audio/AudioTypes.h"

namespace audio_test {

namespace fs = std::filesystem;

// `folder_` is declared before `dir_`, so it exists when the path is taken from it. The sounds are
// copied, which lets a test overwrite them without changing the shipped files.
TempData::TempData() : folder_("audio"), dir_(folder_.string()) {
  fs::create_directories(dir_ + "/sounds");
  fs::create_directories(dir_ + "/scenes");
  for (const char* name : {"Spawn", "Coin", "Win"}) {
    fs::copy_file(std::string(POD_TEST_DATA_DIR) + "/sounds/" + name + ".wav",
                  dir_ + "/sounds/" + name + ".wav");
  }
}

// Makes missing parent folders and replaces an existing file. Binary mode keeps the bytes as
// given, with no line-end translation.
void TempData::Write(const std::string& relative, const std::string& bytes) const {
  const fs::path path = fs::path(dir_) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Samples are interleaved by channel and written as they are, so 8-bit values are expected in the
// unsigned form that WAV uses. `bits` should be a multiple of 8.
std::string Wav(int channels, int rate, int bits, const std::vector<int>& samples) {
  std::string out;
  // Writes the lowest byte first, as WAV requires: 44100 is 0xAC44 and becomes 44 AC 00 00 in four
  // bytes.
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const uint32_t dataBytes =
      static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
  out += "RIFF";
  // The size leaves out the first 8 bytes of the 44-byte header, hence 36. Three 16-bit samples
  // give 36 + 6 = 42.
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  // Format tag 1 is plain PCM.
  put(1, 2);
  put(static_cast<uint32_t>(channels), 2);
  put(static_cast<uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: stereo 8-bit at 22050 Hz gives 44100 and 2.
  put(static_cast<uint32_t>(rate * channels * bits / 8), 4);
  put(static_cast<uint32_t>(channels * bits / 8), 2);
  put(static_cast<uint32_t>(bits), 2);
  out += "data";
  put(dataBytes, 4);
  // The cast keeps the two's complement bits of a negative sample, so -1 at 16 bits is written as
  // FF FF.
  for (int s : samples) put(static_cast<uint32_t>(s), bits / 8);
  return out;
}

int FakeOutput::Start(const engine::AudioClipPtr& clip, float volume, float pitch, bool loop) {
  // Numbers are not reused, so a stopped voice can still be looked up by its own number.
  const int id = next++;
  voices[id] = Voice{clip->name(), volume, pitch, loop};
  return id;
}

void FakeOutput::Stop(int voice) {
  // The entry stays in the map for later checks, and unknown numbers are ignored.
  if (auto it = voices.find(voice); it != voices.end()) it->second.playing = false;
}

void FakeOutput::SetVolume(int voice, float volume) {
  if (auto it = voices.find(voice); it != voices.end()) it->second.volume = volume;
}

bool FakeOutput::Playing(int voice) const {
  auto it = voices.find(voice);
  return it != voices.end() && it->second.playing;
}

int FakeOutput::Sounding() const {
  int n = 0;
  for (const auto& [id, v] : voices) n += v.playing ? 1 : 0;
  return n;
}

engine::EngineOptions AudioWorld::Options() const {
  auto options = Defaults();
  options.dataDir = data.dir();
  return options;
}

void AudioWorld::SetUp() {
  // Registered before the boot, so scenes loaded by the tests can name AudioSource.
  engine::RegisterAudioTypes();
  Boot(Options());
}

}  // namespace audio_test
