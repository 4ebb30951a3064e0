#pragma once
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace engine {

// Plays voices on SDL_mixer channels. Each clip is converted once per pitch into the device's
// format (a pitch is played as a resampling of the clip), and the channel count grows when every
// channel is busy, so overlapping one-shots are never cut off by a fixed channel budget.
class MixerOutput : public AudioOutput {
 public:
  // Opens the default device; throws std::runtime_error with SDL's reason when it cannot.
  MixerOutput();
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  bool silent() const override { return false; }
  int Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  bool Playing(int voice) const override;
  void SetVolume(int voice, float volume) override;

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct Converted {
    AudioClipPtr clip;  // keeps the key's clip alive
    std::vector<Uint8> bytes;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
  };

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip, float pitch);
  int FreeChannel();
  int ChannelOf(int voice) const;

  int frequency_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  std::map<std::pair<const AudioClip*, int>, Converted> chunks_;
  std::map<int, int> voiceChannel_;
  std::vector<int> channelVoice_;
  int next_ = 1;
};

}  // namespace engine
