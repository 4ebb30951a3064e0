#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace engine {

// A sound decoded from data/sounds/NAME.wav into 16-bit samples at the file's own rate and channel
// count. Clips are immutable and shared: every field that names the same file gets the same clip
// while anyone still holds it.
class AudioClip {
 public:
  AudioClip(std::string name, std::string path, int frequency, int channels,
            std::vector<int16_t> data);

  // The clip named NAME under the current engine's data folder. Throws DataError naming the file
  // when it is missing or is not a WAV file the game can play.
  static std::shared_ptr<const AudioClip> Load(const std::string& name);
  // The same, from an explicit file (tools and tests that read clips outside an engine).
  static std::shared_ptr<const AudioClip> LoadFile(const std::string& name,
                                                   const std::string& path);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int samples() const { return static_cast<int>(data_.size()) / channels_; }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  // Interleaved signed 16-bit samples.
  const std::vector<int16_t>& data() const { return data_; }

 private:
  std::string name_;
  std::string path_;
  int frequency_;
  int channels_;
  std::vector<int16_t> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field is written as the clip's name ("Spawn" reads data/sounds/Spawn.wav); null or an
// empty string leaves the field without a clip.
template <>
struct Codec<AudioClipPtr> {
  static void Read(const Json& j, AudioClipPtr& clip, ReadContext& ctx);
};

}  // namespace engine
