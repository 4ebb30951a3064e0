#include "platform/audio/OpeningOutput.h"

#include <SDL.h>

#include <exception>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"

namespace engine {

OpeningOutput::OpeningOutput(Opener open) : interim_(MakeSilentOutput()) {
  const auto opening = [this, open = std::move(open)] {
    std::string error;
    try {
      opened_ = open(error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!opened_) error_ = error.empty() ? "the sound device did not open" : error;
    done_.store(true, std::memory_order_release);
  };
#ifdef __EMSCRIPTEN__
  // A page has no threads: its audio context opens on the main thread (it sounds after the
  // first touch, which the page takes care of), a few tens of milliseconds that the first
  // frame does not wait for (OpenWhenDue).
  openLater_ = opening;
#else
  thread_ = std::thread(opening);
#endif
}

OpeningOutput::~OpeningOutput() {
  if (thread_.joinable()) thread_.join();
  voices_.clear();
  device_.reset();
  opened_.reset();
}

void OpeningOutput::OpenWhenDue(int64_t frame) {
  if (!openLater_ || frame < kOpenAtFrame) return;
  const auto open = std::move(openLater_);
  openLater_ = nullptr;
  open();
}

void OpeningOutput::Poll() const {
  if (taken_ || !done_.load(std::memory_order_acquire)) return;
  taken_ = true;
  if (thread_.joinable()) thread_.join();
  if (!opened_) {
    Log::Warning("audio: " + error_ + "; the game runs without sound");
    return;
  }
  device_ = std::move(opened_);
  // A loop started before the device (music on the first screen) goes on where it is heard.
  for (auto& [id, v] : voices_) {
    if (!v.loop || v.onDevice || !interim_->Playing(v.inner)) continue;
    const int inner = device_->Start(v.clip, v.volume, v.pitch, true);
    if (inner < 0) continue;
    interim_->Stop(v.inner);
    v.inner = inner;
    v.onDevice = true;
  }
}

AudioOutput& OpeningOutput::Of(const Voice& v) const {
  return v.onDevice ? *device_ : *interim_;
}

bool OpeningOutput::silent() const {
  Poll();
  return taken_ && !device_;
}

int OpeningOutput::Start(const AudioClipPtr& clip, float volume, float pitch, bool loop) {
  Poll();
  Voice v{-1, device_ != nullptr, clip, volume, pitch, loop};
  v.inner = Of(v).Start(clip, volume, pitch, loop);
  if (v.inner < 0) return -1;
  // Voices that ended are dropped here rather than polled every frame.
  std::erase_if(voices_, [this](const auto& e) { return !Of(e.second).Playing(e.second.inner); });
  const int id = next_++;
  voices_[id] = std::move(v);
  return id;
}

void OpeningOutput::Stop(int voice) {
  Poll();
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Of(it->second).Stop(it->second.inner);
  voices_.erase(it);
}

bool OpeningOutput::Playing(int voice) const {
  Poll();
  auto it = voices_.find(voice);
  return it != voices_.end() && Of(it->second).Playing(it->second.inner);
}

void OpeningOutput::SetVolume(int voice, float volume) {
  Poll();
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  Of(it->second).SetVolume(it->second.inner, volume);
}

AudioDevice& InstallAudioInBackground(Engine& engine) {
  if (AudioDevice* installed = engine.FindExtension<AudioDevice>()) return *installed;
  auto output = std::make_unique<OpeningOutput>([](std::string& error) {
    auto opened = OpenMixerOutput(error);
    // SDL keeps data of its own (the text of its last error) for each thread that calls it,
    // and frees it by itself only for threads it made.
    SDL_TLSCleanup();
    return opened;
  });
#ifdef __EMSCRIPTEN__
  // The output lives as long as the engine's audio device, and so as long as its systems run.
  OpeningOutput* opening = output.get();
  AudioDevice& device = InstallAudio(engine, std::move(output));
  Engine* owner = &engine;
  engine.AddSystem(FrameStep::EndOfFrame,
                   [opening, owner] { opening->OpenWhenDue(owner->frameCount()); });
  return device;
#else
  return InstallAudio(engine, std::move(output));
#endif
}

}  // namespace engine
