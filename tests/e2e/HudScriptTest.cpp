#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/RunSupport.h"
#include "tests/e2e/StateDumps.h"

namespace {

bool Lists(const nlohmann::json& state, const std::string& path) {
  for (const auto& b : state["buttons"]) {
    if (b["path"] == path) return true;
  }
  return false;
}

// The market's rows share one path; "#1" picks the second watch row of the market (the
// five-video skin, Id 5), whose video is watched to the end: the count goes to that skin alone.
// The dump lists every row's button by the path a script reaches it with.
TEST(HudScript, AnIndexedPathPicksOneOfTheMarketRows) {
  ScratchDir dir("hud");
  const std::string rows = "Canvas/PopupLayer/PopupMarket/Panel/Content/BallMarketItem";
  const std::string file = dir.WriteScript(
      "market.txt",
      {"wait 3", "tap Canvas/TapToStartPanel", "wait 1", "tap Canvas/GamePanel/Market", "wait 1",
       "dump " + dir.path() + "/open.json", "tap " + rows + "/Watch#1", "wait 8",
       "dump " + dir.path() + "/after.json", "quit"});
  const RunResult r =
      RunGame("--headless --seed 1 --ads watch --script " + file + " --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  const auto open = ReadJson(dir.path() + "/open.json");
  EXPECT_TRUE(Lists(open, rows + "/Watch")) << open["buttons"].dump();
  EXPECT_TRUE(Lists(open, rows + "/Watch#2")) << open["buttons"].dump();
  EXPECT_FALSE(Lists(open, rows + "/Watch#3")) << "three skins are earned by videos";
  const auto after = ReadJson(dir.path() + "/after.json");
  EXPECT_EQ(StoredInt(after, "WatchedBall5"), 1) << after["store"].dump();
  EXPECT_EQ(StoredInt(after, "WatchedBall4"), 0);
  EXPECT_EQ(StoredInt(after, "WatchedBall10"), 0);
}

// A player's touch on the settings button where the HUD draws it: at the top of the screen, or
// a notch's depth lower when the game is told of a 132-unit notch. A touch in the notch itself
// meets nothing there.
TEST(HudScript, ANotchGivenOnTheCommandLineMovesTheHudBelowIt) {
  struct Case {
    const char* options;
    int touchY;  // canvas units from the bottom of the 1920-unit-high screen
    bool opens;
  };
  for (const Case& c : {Case{"", 1775, true}, Case{"--safe-area 132,0", 1775, false},
                        Case{"--safe-area 132,0", 1775 - 132, true},
                        Case{"--safe-area 132,90", 1775 - 132, true}}) {
    SCOPED_TRACE(std::string(c.options) + " touch at " + std::to_string(c.touchY));
    ScratchDir dir("notch");
    const std::string file =
        dir.WriteScript("settings.txt", {"wait 2", "tap Canvas/TapToStartPanel", "wait 1",
                                         "touch 940 " + std::to_string(c.touchY), "wait 0.5",
                                         "dump " + dir.path() + "/after.json", "quit"});
    const RunResult r = RunGame(std::string("--headless --seed 1 ") + c.options + " --script " +
                                file + " --save-dir " + dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto after = ReadJson(dir.path() + "/after.json");
    const bool opened = std::find(after["popups"].begin(), after["popups"].end(),
                                  "PopupSettings") != after["popups"].end();
    EXPECT_EQ(opened, c.opens) << after["popups"].dump();
  }
}

// Asking for more objects than share a path, or for an index that is no number, stops the run
// with the line and the reason.
TEST(HudScript, AnIndexBeyondTheObjectsAtAPathStopsTheRun) {
  struct Case {
    const char* tap;
    const char* reason;
  };
  for (const Case& c : {Case{"Canvas/BallPanel/BallSpawner#1", "only 1 active objects"},
                        Case{"Canvas/BallPanel/BallSpawner#x", "does not end in #N"}}) {
    ScratchDir dir("hud");
    const std::string file =
        dir.WriteScript("bad.txt", {"wait 2", "tap Canvas/TapToStartPanel", "wait 1",
                                    "tap Canvas/BallPanel/BallSpawner#0   # the first: fine",
                                    "wait 0.5", std::string("tap ") + c.tap, "quit"});
    const RunResult r = RunGame("--headless --script " + file + " --save-dir " + dir.path());
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("bad.txt:6:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
  }
}

// The tool buttons on a fresh install: each first press is free and stored; the boom offers
// nothing while no ball is in play.
TEST(HudScript, TheToolButtonsFirstUsesAreFree) {
  ScratchDir dir("hud");
  const std::string file = dir.WriteScript(
      "tools.txt",
      {"wait 2", "tap Canvas/TapToStartPanel", "wait 1", "tap Canvas/GamePanel/Boom", "wait 0.2",
       "dump " + dir.path() + "/empty.json", "tap Canvas/BallPanel/BallSpawner", "wait 0.3",
       "tap Canvas/GamePanel/Shake", "tap Canvas/GamePanel/Boom", "wait 0.2",
       "dump " + dir.path() + "/used.json", "quit"});
  const RunResult r =
      RunGame("--headless --seed 1 --ads fail-load --script " + file + " --save-dir " + dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  const auto empty = ReadJson(dir.path() + "/empty.json");
  EXPECT_EQ(StoredInt(empty, "BoomButtonFree"), 0) << "no ball: the free use is kept";
  const auto used = ReadJson(dir.path() + "/used.json");
  EXPECT_EQ(StoredInt(used, "BoomButtonFree"), 1);
  EXPECT_EQ(StoredInt(used, "ShakeButtonFree"), 1);
  EXPECT_EQ(used["events"].size(), 0u) << "no video was needed: " << used["events"].dump();
}

}  // namespace
