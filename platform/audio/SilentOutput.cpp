/*
 * Stands in for a sound device by noting when each voice would end on the engine's unscaled clock
 * and comparing that with the present time.
 */
#include "platform/audio/SilentOutput.h"

#include "platform/Engine.h"

namespace engine {

namespace {
double Now() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->unscaledTime() : 0.0;
}
}  // namespace

std::unique_ptr<AudioOutput> MakeSilentOutput() {
  return std::make_unique<SilentOutput>();
}

int SilentOutput::Start(const AudioClipPtr& clip, float, float pitch, bool loop) {
  if (!clip) return -1;
  // Finished voices are dropped here rather than polled every frame.
  const double now = Now();
  std::erase_if(voices_, [now](const auto& v) { return !v.second.loop && v.second.end <= now; });
  const int id = next_++;
  // A 3-second clip at pitch 2 started at 10 ends at 11.5; a loop ignores its end time.
  voices_[id] = Voice{now + clip->length() / pitch, loop};
  return id;
}

bool SilentOutput::Playing(int voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return it->second.loop || Now() < it->second.end;
}

}  // namespace engine
