#pragma once
#include <map>

#include "platform/audio/AudioOutput.h"

namespace engine {

// The output of headless runs and of machines without a sound device: it opens nothing and keeps
// time instead, so a source reports playing exactly as long as it would be heard.
class SilentOutput : public AudioOutput {
 public:
  bool silent() const override { return true; }
  int Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override { voices_.erase(voice); }
  bool Playing(int voice) const override;
  void SetVolume(int, float) override {}

 private:
  struct Voice {
    double end;
    bool loop;
  };
  std::map<int, Voice> voices_;
  int next_ = 1;
};

}  // namespace engine
