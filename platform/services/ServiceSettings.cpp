/*
 * Turns the ad network section of the settings file into a checked AdNetworkSettings.
 * ReadAdNetworkSettings finds the section, then takes the keys one by one through small readers
 * that check type and range before converting. The first bad value ends the read with a DataError,
 * so a caller never gets half-filled settings.
 */
#include "platform/services/ServiceSettings.h"

#include <cstdint>

#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Engine.h"

namespace engine {

std::optional<AdMode> ParseAdMode(std::string_view name) {
  const auto& names = EnumNames<AdMode>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    // The index becomes the mode, so the names must stay in enum order: "close" is at 2, which is
    // AdMode::Close. Case must match.
    if (name == names[i]) return static_cast<AdMode>(i);
  }
  return std::nullopt;
}

void FailServiceSetting(const std::string& file, const std::string& key,
                        const std::string& problem) {
  throw DataError(file + ": \"" + key + "\": " + problem);
}

namespace {

const Json& Section(const Json& root, const std::string& file, const std::string& name) {
  // Presence is tested before the lookup because operator[] on a const Json does not handle a
  // missing key.
  if (!root.is_object() || !root.contains(name) || !root[name].is_object())
    FailServiceSetting(file, name, "missing section (an object of settings)");
  return root[name];
}

float ReadSeconds(const Json& section, const std::string& file, const std::string& key) {
  const std::string where = "adNetwork." + key;
  if (!section.contains(key)) FailServiceSetting(file, where, "missing");
  const Json& v = section[key];
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 600)
    FailServiceSetting(file, where, "expected seconds from 0 to 600");
  return v.get<float>();
}

int ReadCode(const Json& section, const std::string& file, const std::string& key) {
  const std::string where = "adNetwork." + key;
  if (!section.contains(key)) FailServiceSetting(file, where, "missing");
  const Json& v = section[key];
  // A code past an int would be cut to some other code without a word.
  if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) ||
      (!v.is_number_unsigned() && (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)))
    FailServiceSetting(file, where, "expected an integer error code");
  return static_cast<int>(v.get<int64_t>());
}

}  // namespace

AdNetworkSettings ReadAdNetworkSettings(Engine& engine) {
  AssetDatabase& assets = engine.assets();
  const std::string file = assets.PathOf(kServicesFile);
  if (!assets.Exists(kServicesFile)) throw DataError(file + ": missing file");
  const Json& section = Section(*assets.LoadJson(kServicesFile), file, "adNetwork");

  // Every field is overwritten below or the read throws, so the struct's defaults never stand in
  // for a missing key.
  AdNetworkSettings s;
  if (!section.contains("mode")) FailServiceSetting(file, "adNetwork.mode", "missing");
  const Json& mode = section["mode"];
  // A mode that is not a string takes the same error path as an unknown name.
  const auto parsed = mode.is_string() ? ParseAdMode(mode.get<std::string>()) : std::nullopt;
  if (!parsed) {
    FailServiceSetting(file, "adNetwork.mode",
                       "expected one of: player, watch, close, fail-load, fail-show, none");
  }
  s.mode = *parsed;
  s.initialiseSeconds = ReadSeconds(section, file, "initialiseSeconds");
  s.loadSeconds = ReadSeconds(section, file, "loadSeconds");
  s.videoSeconds = ReadSeconds(section, file, "videoSeconds");
  // ReadSeconds lets 0 through, which suits the other two times but not a video's length. Testing
  // the float also catches a tiny value such as 1e-50 that rounds to 0.
  if (s.videoSeconds <= 0) FailServiceSetting(file, "adNetwork.videoSeconds", "must be above 0");
  if (!section.contains("fillRate")) FailServiceSetting(file, "adNetwork.fillRate", "missing");
  const Json& fill = section["fillRate"];
  if (!fill.is_number() || fill.get<double>() < 0 || fill.get<double>() > 1)
    FailServiceSetting(file, "adNetwork.fillRate", "expected a share from 0 to 1");
  s.fillRate = fill.get<float>();
  s.noFillErrorCode = ReadCode(section, file, "noFillErrorCode");
  s.failLoadErrorCode = ReadCode(section, file, "failLoadErrorCode");
  s.failShowErrorCode = ReadCode(section, file, "failShowErrorCode");
  return s;
}

}  // namespace engine
