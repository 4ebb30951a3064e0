#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"
#include "platform/render/AnimationClip.h"

namespace engine {

class Transform;

// Plays named clips on its object's transforms (headless too): one clip at a time, sampled
// every frame with linear interpolation. The default clip plays whenever the component becomes
// active if `playAutomatically` is set.
class Animation : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays a clip by name, stopping any other; a clip already playing goes on where it is.
  // False (and a warning) when there is no clip of that name.
  bool Play(const std::string& name);
  void Stop();
  void Stop(const std::string& name);
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& name) const;
  // Seconds into the playing clip.
  float time() const { return time_; }
  // Writes the pose of the playing clip at its current time.
  void Sample();

  const std::string& clip() const { return defaultClip_; }
  void SetClip(const std::string& name) { defaultClip_ = name; }
  const AnimationClip* GetClip(const std::string& name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }
  // Adds a clip, replacing one of the same name.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool p) { playAutomatically_ = p; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  template <class F>
  static void Fields(F& f) {
    f.Field("clip", &Animation::defaultClip_);
    f.Field("clips", &Animation::clips_);
    f.Field("playAutomatically", &Animation::playAutomatically_);
    f.Field("speed", &Animation::speed_);
    f.Field("useUnscaledTime", &Animation::useUnscaledTime_);
    f.Method("Play", &Animation::PlayDefault);
    f.Method("Stop", &Animation::StopMethod);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(ReadContext& ctx) const;

 private:
  void PlayDefault() { Play(); }
  void StopMethod() { Stop(); }
  void Apply(float clipTime);

  std::string defaultClip_;
  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  bool playAutomatically_ = true;
  float speed_ = 1;
  bool useUnscaledTime_ = false;

  std::shared_ptr<const AnimationClip> playing_;
  std::vector<Ref<Transform>> targets_;  // one per curve of the playing clip
  float time_ = 0;
};

}  // namespace engine
