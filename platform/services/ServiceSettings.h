#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Fields.h"

namespace engine {

class Engine;

// How the ad network stand-in serves videos. `Player` behaves like a live network: loads fill
// at the configured rate and the player watches or closes each video. The others are fixed
// outcomes for scripts and the bot.
enum class AdMode { Player, Watch, Close, FailLoad, FailShow, None };
template <>
struct EnumNames<AdMode> {
  static constexpr std::array names{"player", "watch", "close", "fail-load", "fail-show", "none"};
};
std::optional<AdMode> ParseAdMode(std::string_view name);

// The ad network stand-in's behaviour, from the "adNetwork" section of data/services.json.
struct AdNetworkSettings {
  AdMode mode = AdMode::Player;
  // From the initialise call to the initialised notification.
  float initialiseSeconds = 0.5f;
  // From a load request to its loaded or failed notification.
  float loadSeconds = 1.0f;
  // The share of loads that get a video, 0 to 1.
  float fillRate = 1.0f;
  // The video's length; the reward comes when it has played to the end.
  float videoSeconds = 5.0f;
  int noFillErrorCode = 204;
  int failLoadErrorCode = -1009;
  int failShowErrorCode = -23;
};

// The file of the outside services' settings, under the data folder.
inline constexpr const char* kServicesFile = "services.json";

// A DataError naming the settings file and the key at fault: `file`: "`key`": `problem`.
[[noreturn]] void FailServiceSetting(const std::string& file, const std::string& key,
                                     const std::string& problem);

// Reads the "adNetwork" section of the settings file of `engine`'s data folder. A missing file,
// section or key, or a value out of range, is a DataError naming the file and the key.
AdNetworkSettings ReadAdNetworkSettings(Engine& engine);

}  // namespace engine
