// The program started on a copy of its data with one file changed the way a slip of an author,
// a bad merge or a damaged download changes it. Each such file either stops the game with status
// 1 and a line naming the file, the object and the field, or is played; none aborts, hangs or
// shows a black screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunSupport.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct DataChange {
  const char* name;
  const char* file;  // under data/
  std::function<void(Json&)> change;
  std::vector<std::string> expected;  // fragments of the output
  const char* arguments = "";
  int status = 1;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DataChange& c, std::ostream* os) {
  *os << c.name;
}

Json& Child(Json& object, const std::string& name) {
  for (Json& child : object["children"]) {
    if (child["name"] == name) return child;
  }
  throw std::runtime_error("no child " + name);
}

Json& Component(Json& object, const std::string& type) {
  for (Json& c : object["components"]) {
    if (c["type"] == type) return c;
  }
  throw std::runtime_error("no component " + type);
}

// The game's data, copied, with one file changed; the game runs on it headless.
RunResult RunOnChangedData(const DataChange& c) {
  ScratchDir dir("data");
  const std::string data = dir.path() + "/data";
  fs::copy(POD_DATA, data, fs::copy_options::recursive);
  const std::string file = data + "/" + c.file;
  Json json = Json::parse(std::ifstream(file));
  c.change(json);
  std::ofstream(file, std::ios::trunc) << json.dump(1);
  ScratchDir save("save");
  // A run that would never end is stopped, and reads as a failure of its own (status 124).
  return RunGameWith("timeout -s KILL 120", "--headless --frames 120 --seed 1 " +
                                                std::string(c.arguments) + " --data " + data +
                                                " --save-dir " + save.path());
}

class BadDataRunTest : public ::testing::TestWithParam<DataChange> {};

TEST_P(BadDataRunTest, EndsWithTheFaultNamedOrPlays) {
  const DataChange& c = GetParam();
  const RunResult r = RunOnChangedData(c);
  EXPECT_EQ(r.status, c.status) << r.output;
  for (const std::string& fragment : c.expected) {
    EXPECT_NE(r.output.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in\n"
                                                          << r.output;
  }
  // A refusal is one line naming what is wrong, not a library's exception or a sanitizer's.
  EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadDataRunTest,
    ::testing::Values(
        DataChange{"TemplateNamedByANumber",
                   "templates/ui/SaveNotice.json",
                   [](Json& j) { j["name"] = 5; },
                   {"poddrop: bad data: ", "SaveNotice.json", "field 'name'", "expected a string"}},
        DataChange{"BallComponentTypeANumber",
                   "templates/balls/Ball2.json",
                   [](Json& j) { j["components"][0]["type"] = 5; },
                   {"Ball2.json", "object 'Ball2'", "components[0]", "needs a \"type\""}},
        DataChange{"PodWallTenMillionWide",
                   "templates/pods/Cup.json",
                   [](Json& j) {
                     j["walls"][0]["reach"] = {0, 1e7};
                   },
                   {"Cup.json", "object 'Cup'", "field 'walls[0].reach[1]'", "out of range"},
                   "--level 3"},
        DataChange{"PodWallFiveThousandWide",
                   "templates/pods/Cup.json",
                   [](Json& j) {
                     j["walls"][0]["reach"] = {0, 5000};
                   },
                   {"Cup.json", "object 'Cup/Model/Left'", "field 'scale'", "from -1000 to 1000"}},
        DataChange{"BallCountOfTwoBillion",
                   "levels/Start01.json",
                   [](Json& j) { j["listBallItems"][0]["amount"] = 2147483647; },
                   {"Start01.json", "listBallItems[0].amount", "200 balls"}},
        DataChange{"ChallengeTimeOf18Quintillion",
                   "challenges/Cup.json",
                   [](Json& j) { j["time"] = 1.8e19; },
                   {"challenges/Cup.json", "field 'time'", "out of range"}},
        DataChange{"ChallengeTimeOfTwoHours",
                   "challenges/Cup.json",
                   [](Json& j) { j["time"] = 7200; },
                   {"challenges/Cup.json", "field 'time'", "1 to 3600 seconds"}},
        DataChange{"SkinPricedBelowNothing",
                   "skins/Metallic.json",
                   [](Json& j) { j["Price"] = -500; },
                   {"skins/Metallic.json", "field 'Price'", "0 to 1000000 coins"}},
        DataChange{"ParticleBurstOfTwoBillion",
                   "templates/effects/BallBurst.json",
                   [](Json& j) {
                     Component(j, "ParticleSystem")["emission"]["bursts"][0]["count"] = 2147483647;
                   },
                   {"BallBurst.json", "emission.bursts[0].count", "0 to 100000"}},
        DataChange{"PoolOfAHundredThousandCopies",
                   "templates/managers/EffectPooler.json",
                   [](Json& j) {
                     Component(j, "EffectPooler")["ItemsToPool"][0]["AmountToPool"] = 100000;
                   },
                   {"EffectPooler.json", "ItemsToPool[0].AmountToPool", "0 to 1000 copies"}},
        DataChange{"BootSceneWithoutItsLoadingManager",
                   "scenes/Boot.json",
                   [](Json& j) { j["objects"][0]["components"] = Json::array(); },
                   {"scenes/Boot.json", "no active ZintGames::LoadingManager"}},
        DataChange{"BootSceneWithItsLoadingManagerSwitchedOff",
                   "scenes/Boot.json",
                   [](Json& j) { j["objects"][0]["active"] = false; },
                   {"scenes/Boot.json", "no active ZintGames::LoadingManager"}},
        DataChange{"InitialSceneMissing",
                   "scenes/Boot.json",
                   [](Json& j) { j["objects"][0]["components"][0]["InitialScene"] = "Gmae"; },
                   {"scenes/Boot.json", "object 'LoadingManager'", "InitialScene",
                    "no scene named 'Gmae'", "scenes/Gmae.json"}},
        DataChange{"PermanentSceneMissing",
                   "scenes/Boot.json",
                   [](Json& j) {
                     j["objects"][0]["components"][0]["PermanentScene"] = {"Managers", "Nope"};
                   },
                   {"scenes/Boot.json", "PermanentScene[1]", "scenes/Nope.json"}},
        // The settings popup is built only when it is opened: its faults stop start-up all the
        // same.
        DataChange{"ButtonCallingAMisspeltMethod",
                   "templates/popups/PopupSettings.json",
                   [](Json& j) {
                     Component(Child(Child(j, "Panel"), "Sound"),
                               "Button")["onClick"][0]["method"] = "OnButtonClik";
                   },
                   {"poddrop: bad data: ", "templates/popups/PopupSettings.json",
                    "object 'PopupSettings/Panel/Sound'", "onClick[0]",
                    "no component with a method 'OnButtonClik'"}},
        DataChange{
            "PopupTemplateMissing",
            "templates/level/LevelManager.json",
            [](Json& j) { Component(j, "LevelManager")["popupWinTemplate"] = "popups/PopupWn"; },
            {"poddrop: bad data: ", "templates/level/LevelManager.json", "object 'LevelManager'",
             "popupWinTemplate", "no template named 'popups/PopupWn'"}},
        DataChange{"SpriteMissing",
                   "templates/popups/PopupSettings.json",
                   [](Json& j) {
                     Component(Child(Child(Child(j, "Panel"), "Sound"), "Icon"),
                               "Image")["sprite"] = "settings_sund";
                   },
                   {"poddrop: bad data: ", "templates/popups/PopupSettings.json",
                    "object 'PopupSettings/Panel/Sound/Icon'", "no sprite named 'settings_sund'"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Played, BadDataRunTest,
    ::testing::Values(
        // Walls this long once sent the cut of the back panel round a float step that no longer
        // moved: the level never started.
        // The longest collider a pod file can ask for: a curve's piece, a million times as long
        // as it is drawn.
        DataChange{"PodWallReachingAMillionUnitsOut",
                   "templates/pods/Bowl.json",
                   [](Json& j) { j["outline"][2]["arc"]["colliderLength"] = 1e6; },
                   {},
                   "--level 4",
                   0},
        DataChange{"MoreBallsThanThePodHolds",
                   "levels/Start01.json",
                   [](Json& j) { j["listBallItems"][0]["amount"] = 150; },
                   {"[warning] LevelCreator: level 1 (pod 'pods/Cup') cannot be won",
                    "square units below the line"},
                   "",
                   0},
        DataChange{"LineBelowTheFloor",
                   "levels/Start01.json",
                   [](Json& j) { j["lineData"]["Position"] = -1; },
                   {"level 1 (pod 'pods/Cup') cannot be won"},
                   "",
                   0},
        DataChange{"BallWiderThanThePod",
                   "templates/balls/Ball2.json",
                   [](Json& j) { j["scale"] = 4; },
                   {"level 1 (pod 'pods/Cup') cannot be won", "kind Ball2", "fits nowhere"},
                   "",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
