/*
 * Checks how the two settings readers treat services.json, both as shipped and when damaged. SetUp
 * loads the shipped file into memory; a test changes a copy, and Write puts it in a temporary
 * folder and boots an engine on that folder. The readers then run against that engine, and ErrorOf
 * turns a DataError into text to compare. Write therefore has to come before a read.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/AdBuildSettings.h"
#include "platform/DataError.h"
#include "platform/FieldReader.h"
#include "platform/services/ServiceSettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace ads_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The shipped settings file, with one value changed (or removed, for null).
class ServiceSettingsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(POD_TEST_DATA_DIR) + "/services.json");
    shipped = engine::Json::parse(in);
  }
  void Write(const engine::Json& json) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine boots on the folder.
    std::ofstream(folder / "services.json") << json.dump(2);
    engine::EngineOptions options = Defaults();
    options.dataDir = folder.string();
    Boot(options);
  }
  // The DataError's message, or empty when the file reads.
  std::string ErrorOf(const std::function<void()>& read) {
    // Other exception types pass through and fail the test. A reader that accepts bad data gives
    // an empty string, which the HasSubstr checks then reject.
    try {
      read();
    } catch (const engine::DataError& e) {
      return e.what();
    }
    return {};
  }

  // Must stay declared above `folder`, which is initialised from it; members are initialised in
  // declaration order.
  testing_support::TempFolder temp{"services"};
  std::filesystem::path folder = temp.path();
  engine::Json shipped;
};

TEST_F(ServiceSettingsTest, TheShippedFileReads) {
  Write(shipped);
  const AdBuildSettings& build = AdBuildSettings::Of(*engine);
  EXPECT_EQ(build.levelFinishedEventToken.size(), 6u);
  EXPECT_EQ(build.rewardedVideoEventToken.size(), 6u);
  EXPECT_NE(build.levelFinishedEventToken, build.rewardedVideoEventToken);
  const engine::AdNetworkSettings network = engine::ReadAdNetworkSettings(*engine);
  EXPECT_EQ(network.mode, engine::AdMode::Player);
  EXPECT_GT(network.fillRate, 0.5f);
  // Accepts about 0.7 to 1.3 seconds, so the shipped value can be tuned a little without touching
  // the test.
  EXPECT_NEAR(network.loadSeconds, 1.0f, 0.3f);
}

struct BadValue {
  const char* name;
  const char* section;
  const char* key;
  engine::Json value;  // null: the key is left out
};

class BadBuildSettingTest : public ServiceSettingsTest,
                            public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadBuildSettingTest, StopsWithTheFileAndTheKeyAndNeverTheValue) {
  const BadValue& bad = GetParam();
  engine::Json json = shipped;
  // Null is the mark for removal, so a case cannot ask for a literal null to be written under the
  // key.
  if (bad.value.is_null()) {
    json[bad.section].erase(bad.key);
  } else {
    json[bad.section][bad.key] = bad.value;
  }
  Write(json);
  const std::string error = ErrorOf([&] {
    // The section picks the reader: "buildSettings" goes to AdBuildSettings, anything else to the
    // ad network's.
    if (std::string(bad.section) == "buildSettings") {
      AdBuildSettings::Of(*engine);
    } else {
      engine::ReadAdNetworkSettings(*engine);
    }
  });
  EXPECT_THAT(error, HasSubstr("services.json"));
  // The key is expected in quotes with its section, such as "adNetwork.fillRate".
  EXPECT_THAT(error, HasSubstr(std::string("\"") + bad.section + "." + bad.key + "\""));
  // The identifiers are the build's own; they stay out of messages and logs.
  if (std::string(bad.section) == "buildSettings" && bad.value.is_string()) {
    // Only text values are looked for; the ad unit id given as the number 1234 skips this check.
    EXPECT_THAT(error, Not(HasSubstr(bad.value.get<std::string>())));
  }
}

// Cases aim at one rule each. "ab_d12" has six characters like the shipped tokens, so its
// underscore is at fault, not its length. The error codes 2^40 and -2^33 lie outside a 32-bit int,
// whose range is -2147483648 to 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Values, BadBuildSettingTest,
    ::testing::Values(
        BadValue{"AdSdkKeyMissing", "buildSettings", "adSdkKey", nullptr},
        BadValue{"AdSdkKeyTooShort", "buildSettings", "adSdkKey", "tooShort_key_0123456789"},
        BadValue{"AdSdkKeyWithADash", "buildSettings", "adSdkKey", std::string(85, 'a') + "-"},
        BadValue{"AdUnitIdInCapitals", "buildSettings", "rewardedAdUnitId", "0123456789ABCDEF"},
        BadValue{"AdUnitIdANumber", "buildSettings", "rewardedAdUnitId", 1234},
        BadValue{"AppTokenTooShort", "buildSettings", "attributionAppToken", "abcdefghijk"},
        BadValue{"LevelTokenMissing", "buildSettings", "levelFinishedEventToken", nullptr},
        BadValue{"VideoTokenWithAnUnderscore", "buildSettings", "rewardedVideoEventToken",
                 "ab_d12"},
        BadValue{"UnknownMode", "adNetwork", "mode", "sometimes"},
        BadValue{"FillRateAboveOne", "adNetwork", "fillRate", 1.5},
        BadValue{"NegativeLoadSeconds", "adNetwork", "loadSeconds", -1},
        BadValue{"NoVideoSeconds", "adNetwork", "videoSeconds", 0},
        BadValue{"ErrorCodeAsText", "adNetwork", "failLoadErrorCode", "x"},
        BadValue{"NoFillErrorCodeBeyondAnInt", "adNetwork", "noFillErrorCode", uint64_t{1} << 40},
        BadValue{"ShowErrorCodeBelowAnInt", "adNetwork", "failShowErrorCode", -(int64_t{1} << 33)},
        BadValue{"InitialiseSecondsMissing", "adNetwork", "initialiseSeconds", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// With a whole section gone the message names just the section, without a key after it.
TEST_F(ServiceSettingsTest, AMissingFileOrSectionIsNamed) {
  engine::Json json = shipped;
  json.erase("adNetwork");
  Write(json);
  EXPECT_THAT(ErrorOf([&] { engine::ReadAdNetworkSettings(*engine); }),
              HasSubstr("services.json: \"adNetwork\""));
  std::filesystem::remove(folder / "services.json");
  Write(nullptr);
  // Write has just created the file again while booting a new engine, so it is removed after the
  // boot and before the read.
  std::filesystem::remove(folder / "services.json");
  EXPECT_THAT(ErrorOf([&] { AdBuildSettings::Of(*engine); }),
              HasSubstr("services.json: missing file"));
}

}  // namespace
}  // namespace ads_test
