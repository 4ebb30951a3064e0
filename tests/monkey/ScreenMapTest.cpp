#include <gtest/gtest.h>

#include "tools/monkey/Screen.h"
#include "tools/monkey/ScreenMap.h"

namespace {

using monkey::Screen;
using monkey::ScreenMap;

Screen With(std::vector<std::string> paths, std::vector<std::string> popups = {}) {
  Screen s;
  for (auto& p : paths) s.targets.push_back({std::move(p)});
  s.popups = std::move(popups);
  return s;
}

// The level under a settings popup: the popup's close leads back to the level, where the
// spawner was never tried. The popup is not a dead end while the level has something left.
TEST(ScreenMapTest, AScreenIsExhaustedOnlyWhenEverythingItLeadsToIsTriedTwiceASecondApart) {
  const Screen popup = With({"Popup/Close", "Popup/Sound"}, {"PopupSettings"});
  const Screen level = With({"Hud/Settings", "Hud/Spawner"});
  ScreenMap map;
  double now = 0;
  auto tryOn = [&](const Screen& s, const std::string& what) {
    map.Seen(s);
    map.Tried(s.Key(), what, now);
    now += 0.1;
  };
  tryOn(level, "tap Hud/Settings");
  map.Seen(popup);
  for (int i = 0; i < 2; ++i) {
    now += 1;
    tryOn(popup, "tap Popup/Sound");
    tryOn(popup, "tap Popup/Close");
    map.Seen(level);
    tryOn(level, "tap Hud/Settings");
    map.Seen(popup);
  }
  EXPECT_FALSE(map.Exhausted(popup.Key())) << "the spawner of the level is still untried";
  EXPECT_EQ(map.WayOut(popup.Key()), "tap Popup/Close");

  // Presses less than a second apart count once: a popup still opening may not hear them.
  tryOn(level, "tap Hud/Spawner");
  tryOn(level, "tap Hud/Spawner");
  map.Seen(popup);
  EXPECT_EQ(map.Untried(level.Key()), std::vector<std::string>{"tap Hud/Spawner"});
  now += 1;
  tryOn(level, "tap Hud/Spawner");
  EXPECT_TRUE(map.Exhausted(popup.Key()));
  EXPECT_TRUE(map.Exhausted(level.Key()));
  EXPECT_FALSE(map.WayOut(level.Key()));
}

TEST(ScreenMapTest, UnderAVideoOnlyItsOwnButtonsAndNoTouchesAreOffered) {
  Screen s = With({"Canvas/GamePanel/Boom", "AdVideo/Close"});
  s.targets[1].onVideo = true;
  s.pod = monkey::Area{{100, 100}, {900, 1400}};
  s.balls = {{500, 700}};
  EXPECT_EQ(ScreenMap::Offers(s),
            (std::vector<std::string>{"tap Canvas/GamePanel/Boom", "tap AdVideo/Close", "touch-pod",
                                      "touch-ball"}));
  s.videoShowing = true;
  EXPECT_EQ(ScreenMap::Offers(s), std::vector<std::string>{"tap AdVideo/Close"});
}

}  // namespace
