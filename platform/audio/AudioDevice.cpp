/*
 * Plays clips for audio sources through a replaceable output and keeps a list of the voices it
 * started. Play adds a voice, and Update, run at the end of each frame, drops the finished or
 * ownerless ones and passes on volume changes. A voice id is positive; 0 means that nothing was
 * started. After Shutdown there is no output, and the playback calls do nothing.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"

namespace engine {

AudioDevice* AudioDevice::Current() {
  Engine* running = Engine::CurrentOrNull();
  return running ? running->FindExtension<AudioDevice>() : nullptr;
}

AudioDevice::AudioDevice(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

AudioDevice::~AudioDevice() {
  Shutdown();
}

bool AudioDevice::silent() const {
  return !output_ || output_->silent();
}

float AudioDevice::Heard(const AudioSource& source, float scale) {
  if (source.mute) return 0.0f;
  // NaN compares false both ways, so it reads as silence here.
  const float volume = source.volume > 0.0f ? std::min(source.volume, 1.0f) : 0.0f;
  // The source's volume is capped before scaling and the product again after it: volume 0.5 at
  // scale 4 gives 2, heard as 1. An infinite product is silence.
  const float heard = volume * (scale > 0.0f ? scale : 0.0f);
  return std::isfinite(heard) ? std::min(heard, 1.0f) : 0.0f;
}

int AudioDevice::Play(AudioSource& source, const AudioClipPtr& clip, float volumeScale,
                      bool oneShot) {
  if (!clip || !output_) return 0;
  // The pitch range the game's sources can be set to; outside it a clip would last forever or
  // vanish into a click.
  const float pitch = std::isfinite(source.pitch) ? std::clamp(source.pitch, 0.1f, 3.0f) : 1.0f;
  const bool loop = !oneShot && source.loop;
  const float heard = Heard(source, volumeScale);
  // Recorded before the output is asked, so a play that gets no voice is still listed. The oldest
  // record makes room at the limit.
  if (recordLimit_ > 0) {
    if (played_.size() >= recordLimit_) played_.erase(played_.begin());
    played_.push_back({clip->name(), source.name(), oneShot, heard, pitch, loop});
  }
  const int id = output_->Start(clip, heard, pitch, loop);
  if (id <= 0) return 0;
  // The scale is kept so that Update can work out the volume again when the source's volume or
  // mute changes. Pitch and loop stay as they were at the start.
  voices_.push_back({id, Ref<AudioSource>(source), volumeScale, heard});
  return id;
}

void AudioDevice::RecordPlayed(size_t limit) {
  recordLimit_ = limit;
  // Keeps the newest records: with five held and a limit of 3, the first two go. A limit of 0
  // clears the list and ends recording.
  if (played_.size() > limit)
    played_.erase(played_.begin(), played_.end() - static_cast<std::ptrdiff_t>(limit));
}

void AudioDevice::Stop(int voice) {
  if (voice <= 0 || !output_) return;
  output_->Stop(voice);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioDevice::StopAll(const AudioSource& source) {
  if (!output_) return;
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source.Get() != &source) return false;
    output_->Stop(v.id);
    return true;
  });
}

// A finished voice stays listed until the next Update, so the output has to be asked as well.
bool AudioDevice::IsPlaying(int voice) const {
  if (voice <= 0 || !output_) return false;
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice; }) &&
         output_->Playing(voice);
}

int AudioDevice::PlayingCount(const AudioSource& source) const {
  if (!output_) return 0;
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.source.Get() == &source && output_->Playing(v.id);
  }));
}

void AudioDevice::Update() {
  if (!output_) return;
  std::erase_if(voices_, [&](Voice& v) {
    AudioSource* source = v.source.Get();
    // Tested first, because Heard needs a live source; a looping voice would otherwise outlast its
    // owner.
    if (!source) {
      output_->Stop(v.id);
      return true;
    }
    if (!output_->Playing(v.id)) return true;
    const float heard = Heard(*source, v.scale);
    if (heard != v.heard) {
      v.heard = heard;
      output_->SetVolume(v.id, heard);
    }
    return false;
  });
}

// Dropping the output makes a second call return at once, so the destructor may follow an explicit
// Shutdown.
void AudioDevice::Shutdown() {
  if (!output_) return;
  for (const Voice& v : voices_) output_->Stop(v.id);
  voices_.clear();
  output_.reset();
}

AudioDevice& InstallAudio(Engine& engine, bool headless) {
  // A device already installed is returned as it is, whatever headless says.
  if (AudioDevice* installed = engine.FindExtension<AudioDevice>()) return *installed;
  std::unique_ptr<AudioOutput> output;
  if (!headless) {
    std::string error;
    output = OpenMixerOutput(error);
    if (!output) Log::Warning("audio: " + error + "; the game runs without sound");
  }
  if (!output) output = MakeSilentOutput();
  return InstallAudio(engine, std::move(output));
}

AudioDevice& InstallAudio(Engine& engine, std::unique_ptr<AudioOutput> output) {
  // Read before SetExtension, after which a device would be found every time. It keeps a later
  // install from adding a second update step.
  const bool first = engine.FindExtension<AudioDevice>() == nullptr;
  AudioDevice& device = engine.SetExtension(std::make_unique<AudioDevice>(std::move(output)));
  if (first) {
    engine.AddSystem(FrameStep::EndOfFrame, [&engine] {
      // Looks the device up on each frame instead of capturing it, so the step doesn't hold on to
      // a device that was replaced.
      if (AudioDevice* d = engine.FindExtension<AudioDevice>()) d->Update();
    });
  }
  return device;
}

}  // namespace engine
