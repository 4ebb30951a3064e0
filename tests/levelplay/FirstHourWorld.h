#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "levelplay/BallSpawner.h"
#include "levelplay/LevelManager.h"
#include "tests/rewards/RewardsWorld.h"

namespace first_hour_test {

// The shipped game played by hand from the start screen, as a new player meets it: taps on the
// start panel, the spawners and the HUD, frames of 1/60 s in between.
class FirstHourWorld : public rewards_test::RewardsWorld {
 protected:
  // Starts the game and taps the start panel of the level stored (the first by default).
  void Play(engine::AdMode mode, const std::vector<std::pair<std::string, int>>& prefs = {}) {
    StartGame(mode, prefs);
    ASSERT_TRUE(TapToStartShown());
    Tap(Level().tapToStartPanel->gameObject());
    RunFor(1.5f);  // the camera zooms in
  }
  static LevelManager& Level() { return *LevelManager::Instance(); }
  // Balls still to drop, over every spawner.
  static int Remaining() {
    int n = 0;
    for (size_t i = 0; i < Level().ballInfos.size(); ++i)
      n += Level().GetCurrentBallAmount(static_cast<int>(i));
    return n;
  }
  // Taps the spawners until `left` balls are still to drop, `gap` seconds apart.
  void DropUntil(int left, float gap = 0.5f) {
    for (int taps = 0; Remaining() > left; ++taps) {
      // A tap that drops nothing would go on for ever.
      ASSERT_LT(taps, 100) << "the spawners take no taps";
      for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
        if (Level().GetCurrentBallAmount(s->index) <= 0) continue;
        Tap(s->gameObject());
        if (Remaining() > left) RunFor(gap);
        break;
      }
    }
  }
  // Runs frames until `done` holds; false when it does not within `seconds` of frames.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (const double end = engine->frameTime() + seconds; engine->frameTime() < end; Step()) {
      if (done()) return true;
    }
    return done();
  }
  void TapHud(const std::string& path) { Tap("Canvas/GamePanel/" + path); }
  // The object at `path`, when it is shown.
  engine::GameObject* Shown(const std::string& path) const {
    engine::GameObject* o = engine->FindByPath(path);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
};

}  // namespace first_hour_test
