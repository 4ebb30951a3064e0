#pragma once
#include <string>

namespace engine {
class Engine;
}

// The outside services' identifiers of this build: fixed for a release, kept in the
// "buildSettings" section of data/services.json and read once at start-up.
struct AdBuildSettings {
  // 86 letters, digits and underscores.
  std::string adSdkKey;
  // 16 lower-case hexadecimal digits.
  std::string rewardedAdUnitId;
  // 12 lower-case letters and digits.
  std::string attributionAppToken;
  // 6 lower-case letters and digits each.
  std::string levelFinishedEventToken;
  std::string rewardedVideoEventToken;

  // The settings of `engine`'s data folder, read on first use. A missing file or key, or a
  // value not of its form, is a DataError naming the file and the key; the values themselves
  // never appear in a message.
  static const AdBuildSettings& Of(engine::Engine& engine);
  static const AdBuildSettings& Current();
};
