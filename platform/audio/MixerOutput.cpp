/*
 * Plays clips on SDL_mixer channels. Starting a voice converts its clip to the device's format, or
 * finds an earlier conversion in a cache, then claims an idle channel and records the voice and
 * the channel against each other. Later calls go from voice to channel through that record, so a
 * handle whose channel has passed to a newer voice does nothing. The constructor must learn the
 * device's real format before anything is converted, since each conversion targets it.
 */
#include "platform/audio/MixerOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/audio/Upsample.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;

// Out-of-range volumes are clamped, then scaled to the mixer's 0..128: 0.5 gives 64, and 1.7 gives
// 128.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<AudioOutput> OpenMixerOutput(std::string& error) {
  try {
    return std::make_unique<MixerOutput>();
  } catch (const std::runtime_error& e) {
    error = e.what();
    return nullptr;
  }
}

MixerOutput::MixerOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw std::runtime_error(std::string("no audio driver: ") + SDL_GetError());
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    // Copied before the subsystem closes, which could change the error text. The shutdown is done
    // by hand because a constructor that throws never reaches its destructor.
    const std::string reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error("cannot open the sound device: " + reason);
  }
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

MixerOutput::~MixerOutput() {
  Mix_HaltChannel(-1);
  // Freed here, after playback halts and before the mixer closes; left to member destruction, the
  // chunks would outlive the mixer.
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::ChunkFor(const AudioClipPtr& clip, float pitch) {
  // Pitch is keyed in hundredths, so 1.001 and 1.0 share entry 100.
  const int cents = static_cast<int>(std::lround(pitch * 100.0f));
  const auto key = std::make_pair(clip.get(), cents);
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk.get();

  // A mono clip at a whole fraction of the device's rate, played at its own pitch (the music):
  // interpolated here, quickly.
  const int factor = clip->frequency() > 0 ? frequency_ / clip->frequency() : 0;
  // On a 44100 Hz device a 22050 Hz clip qualifies with factor 2; a 16000 Hz clip also divides to
  // 2, but 32000 is not 44100, so it takes the general path.
  if (cents == 100 && clip->channels() == 1 && format_ == AUDIO_S16SYS && channels_ <= 2 &&
      factor >= 2 && factor <= 8 && factor * clip->frequency() == frequency_) {
    const std::vector<int16_t> samples = UpsampleWhole(clip->data(), factor, channels_);
    Converted converted;
    converted.clip = clip;
    converted.bytes.resize(samples.size() * sizeof(int16_t));
    std::memcpy(converted.bytes.data(), samples.data(), converted.bytes.size());
    converted.chunk.reset(
        Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size())));
    if (!converted.chunk) return nullptr;
    return chunks_.emplace(key, std::move(converted)).first->second.chunk.get();
  }

  // Treating the clip as if it had been recorded at rate × pitch and converting it to the device
  // rate is exactly what playing it faster or slower means.
  const int sourceRate =
      std::max(1, static_cast<int>(std::lround(clip->frequency() * cents / 100.0)));
  SDL_AudioCVT cvt;
  // A 22050 Hz clip at pitch 2 is declared as 44100 Hz, so on a 44100 Hz device it lasts half as
  // long.
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), sourceRate,
                        format_, static_cast<Uint8>(channels_), frequency_) < 0)
    return nullptr;
  const size_t inBytes = clip->data().size() * sizeof(int16_t);
  Converted converted;
  converted.clip = clip;
  // SDL converts in place and needs room for its largest intermediate stage.
  converted.bytes.resize(inBytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(converted.bytes.data(), clip->data().data(), inBytes);
  size_t outBytes = inBytes;
  if (cvt.needed) {
    cvt.buf = converted.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    outBytes = static_cast<size_t>(cvt.len_cvt);
  }
  converted.bytes.resize(outBytes);
  // The chunk borrows the bytes; both live in the same entry and go together.
  converted.chunk.reset(
      Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size())));
  if (!converted.chunk) return nullptr;
  return chunks_.emplace(key, std::move(converted)).first->second.chunk.get();
}

int MixerOutput::FreeChannel() {
  for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
  }
  const int have = static_cast<int>(channelVoice_.size());
  if (have >= kMostChannels) return -1;
  // Doubles from 16 up to 256; the first added channel has the old count as its index.
  channelVoice_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(have * 2, kMostChannels))),
                       0);
  return static_cast<int>(channelVoice_.size()) > have ? have : -1;
}

int MixerOutput::Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) {
  if (!clip) return -1;
  Mix_Chunk* chunk = ChunkFor(clip, pitch);
  if (!chunk) return -1;
  const int ch = FreeChannel();
  if (ch < 0) return -1;
  // Set before playing, because a channel keeps its previous voice's volume.
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
  const int id = next_++;
  std::erase_if(voiceChannel_, [&](const auto& v) { return v.second == ch; });
  channelVoice_[static_cast<size_t>(ch)] = id;
  voiceChannel_[id] = ch;
  return id;
}

int MixerOutput::ChannelOf(int voice) const {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return -1;
  return channelVoice_[static_cast<size_t>(it->second)] == voice ? it->second : -1;
}

void MixerOutput::Stop(int voice) {
  const int ch = ChannelOf(voice);
  // The check matters: the mixer reads channel -1 as every channel.
  if (ch >= 0) Mix_HaltChannel(ch);
  voiceChannel_.erase(voice);
}

bool MixerOutput::Playing(int voice) const {
  const int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch);
}

void MixerOutput::SetVolume(int voice, float volume) {
  const int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

}  // namespace engine
