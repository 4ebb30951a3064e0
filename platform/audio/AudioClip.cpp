/*
 * Turns a clip name into shared 16-bit samples. Load checks the name and builds the path; LoadFile
 * returns the cached clip for that path if it is still held, and otherwise decodes the file and
 * caches the result. Failures on the way are thrown as DataError, which the field codec catches
 * and passes on to its read context with the sound's name.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"

namespace engine {

namespace {

// Clips stay shared while they are in use and are read again once nobody holds them, so an edited
// file is picked up by the next scene that names it.
std::map<std::string, std::weak_ptr<const AudioClip>>& Cache() {
  static std::map<std::string, std::weak_ptr<const AudioClip>> cache;
  return cache;
}

// A clip name is a path below data/sounds without the extension; anything that could leave that
// folder is refused rather than read.
const char* NameFault(const std::string& name) {
  // Has to come first, because front() on an empty string is undefined.
  if (name.empty()) return "the clip name is empty";
  if (name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return "a clip name is a path inside data/sounds";
  // Compares whole path parts, so "a/../b" is refused while "a..b" is an ordinary name.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == ".." || part == ".") return "a clip name is a path inside data/sounds";
  }
  return nullptr;
}

// Frees SDL's buffer on each way out of DecodeToS16, including the throws.
struct WavBuffer {
  Uint8* bytes = nullptr;
  ~WavBuffer() { SDL_FreeWAV(bytes); }
};

std::vector<int16_t> DecodeToS16(const std::string& path, SDL_AudioSpec& spec) {
  WavBuffer wav;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &wav.bytes, &length))
    throw DataError(path + ": not a WAV file the game can play (" + SDL_GetError() + ")");
  // AudioClip divides by the channel count in samples() and by the frequency in length(), so
  // neither may be zero.
  if (spec.channels < 1 || spec.freq <= 0) throw DataError(path + ": the WAV file has no channels");

  SDL_AudioCVT cvt;
  // Source and target share channels and rate, so just the sample format changes. The result is
  // negative on failure, 0 when nothing needs converting and 1 when SDL_ConvertAudio has to run.
  const int build = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                      spec.channels, spec.freq);
  if (build < 0)
    throw DataError(path + ": cannot convert the sample format (" + SDL_GetError() + ")");
  // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
  // sound become 2000 at 16 bits.
  std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
  if (length > 0) std::memcpy(buffer.data(), wav.bytes, length);
  size_t outBytes = length;
  if (build == 1) {
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0)
      throw DataError(path + ": cannot convert the sample format (" + SDL_GetError() + ")");
    outBytes = static_cast<size_t>(cvt.len_cvt);
  }
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(spec.channels);
  // Drops a partial last frame. A stereo frame is 4 bytes, so 1002 bytes become 1000, or 250
  // frames.
  outBytes -= outBytes % frameBytes;
  if (outBytes == 0) throw DataError(path + ": the WAV file holds no sound");
  std::vector<int16_t> samples(outBytes / sizeof(int16_t));
  std::memcpy(samples.data(), buffer.data(), outBytes);
  return samples;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string path, int frequency, int channels,
                     std::vector<int16_t> data)
    : name_(std::move(name)),
      path_(std::move(path)),
      frequency_(frequency),
      channels_(channels),
      data_(std::move(data)) {}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& name) {
  if (const char* fault = NameFault(name)) throw DataError("sound '" + name + "': " + fault);
  const std::string relative = "sounds/" + name + ".wav";
  Engine* running = Engine::CurrentOrNull();
  // Without an engine the path is relative to the working directory.
  const std::string path =
      running ? running->assets().PathOf(relative) : std::string("data/") + relative;
  return LoadFile(name, path);
}

std::shared_ptr<const AudioClip> AudioClip::LoadFile(const std::string& name,
                                                     const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) {
    // An expired entry gives null here and falls through to a fresh read, which overwrites it
    // below.
    if (auto clip = it->second.lock()) return clip;
  }
  std::error_code ec;
  // The error_code form gives false instead of throwing, so an unreadable path ends in the same
  // DataError as a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) throw DataError(path + ": no such sound file");
  SDL_AudioSpec spec{};
  auto samples = DecodeToS16(path, spec);
  auto clip =
      std::make_shared<const AudioClip>(name, path, spec.freq, spec.channels, std::move(samples));
  cache[path] = clip;
  return clip;
}

void Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& clip, ReadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    clip.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected the name of a sound in data/sounds");
  const auto name = j.get<std::string>();
  try {
    clip = AudioClip::Load(name);
  } catch (const DataError& e) {
    ctx.Fail("cannot use sound '" + name + "': " + e.what());
  }
}

}  // namespace engine
