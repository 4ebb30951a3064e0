/*
 * Turns one section of a JSON file into checked identifiers and keeps them on the engine. A lookup
 * first asks the engine for a stored copy; when there is none, the file is loaded and each key is
 * checked for presence, type, length and alphabet. The struct is stored after the last check
 * passes, so a failure leaves nothing half-filled behind and the next lookup reads the file again.
 */
#include "ads/AdBuildSettings.h"

#include <functional>
#include <memory>

#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/services/ServiceSettings.h"

namespace {

// Plain ranges, unlike std::isalnum, do not depend on the locale and take a negative char without
// harm.
bool IsLowerAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsLowerHex(char c) {
  return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9');
}
bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The checks build on each other: presence before access, type before conversion, length before
// the character scan. They rely on FailServiceSetting not returning. A 5-character
// levelFinishedEventToken is reported as "expected 6 lower-case letters and digits, found 5
// characters": the message gives the count, not the text.
std::string ReadIdentifier(const engine::Json& section, const std::string& file,
                           const std::string& key, size_t length,
                           const std::function<bool(char)>& allowed, const char* form) {
  const std::string where = "buildSettings." + key;
  if (!section.contains(key)) engine::FailServiceSetting(file, where, "missing");
  const engine::Json& v = section[key];
  const std::string expected = "expected " + std::to_string(length) + " " + form;
  if (!v.is_string()) engine::FailServiceSetting(file, where, expected + " (a string)");
  const std::string text = v.get<std::string>();
  if (text.size() != length) {
    engine::FailServiceSetting(file, where,
                               expected + ", found " + std::to_string(text.size()) + " characters");
  }
  for (char c : text) {
    if (!allowed(c))
      engine::FailServiceSetting(file, where, expected + ", found another character");
  }
  return text;
}

AdBuildSettings Read(engine::Engine& engine) {
  engine::AssetDatabase& assets = engine.assets();
  const std::string file = assets.PathOf(engine::kServicesFile);
  if (!assets.Exists(engine::kServicesFile)) throw engine::DataError(file + ": missing file");
  const auto root = assets.LoadJson(engine::kServicesFile);
  // The order matters: `contains` and the index are reached only once the root is known to be an
  // object.
  if (!root->is_object() || !root->contains("buildSettings") ||
      !(*root)["buildSettings"].is_object()) {
    engine::FailServiceSetting(file, "buildSettings", "missing section (an object of settings)");
  }
  const engine::Json& s = (*root)["buildSettings"];
  AdBuildSettings out;
  out.adSdkKey =
      ReadIdentifier(s, file, "adSdkKey", 86, IsKeyChar, "letters, digits and underscores");
  out.rewardedAdUnitId =
      ReadIdentifier(s, file, "rewardedAdUnitId", 16, IsLowerHex, "lower-case hexadecimal digits");
  out.attributionAppToken = ReadIdentifier(s, file, "attributionAppToken", 12, IsLowerAlnum,
                                           "lower-case letters and digits");
  out.levelFinishedEventToken = ReadIdentifier(s, file, "levelFinishedEventToken", 6, IsLowerAlnum,
                                               "lower-case letters and digits");
  out.rewardedVideoEventToken = ReadIdentifier(s, file, "rewardedVideoEventToken", 6, IsLowerAlnum,
                                               "lower-case letters and digits");
  return out;
}

}  // namespace

const AdBuildSettings& AdBuildSettings::Of(engine::Engine& engine) {
  // After the first successful read, later edits to the file go unseen by this engine.
  if (const auto* found = engine.FindExtension<AdBuildSettings>()) return *found;
  return engine.SetExtension(std::make_unique<AdBuildSettings>(Read(engine)));
}

const AdBuildSettings& AdBuildSettings::Current() {
  return Of(engine::Engine::Current());
}
