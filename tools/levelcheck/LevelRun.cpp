/*
 * Sets up one headless engine, lets a scripted player act before each frame, and returns what that
 * player recorded.
 */
#include "tools/levelcheck/LevelRun.h"

#include <memory>

#include "game/GameStart.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace {

// A fixed step keeps game time independent of the machine's speed.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// No level takes a player this long; a game still going then is lost.
constexpr double kGameSeconds = 400;

}  // namespace

PlayResult PlayLevel(const std::string& dataDir, int level, const PlaySetup& setup) {
  engine::EngineOptions options;
  options.dataDir = dataDir;
  options.headless = true;
  options.seed = setup.seed;
  engine::Engine e(options);
  e.store().SetInt("CurrentLevel", level);
  PrepareGame(e);
  e.CheckData();
  InstallBackends(e);
  std::unique_ptr<CheckPlayer> player;
  if (setup.kind == PlayerKind::Patient) {
    auto patient = std::make_unique<PatientPlayer>();
    // The default of -1 lets the strategy change with each attempt.
    patient->SetStrategy(setup.strategy);
    player = std::move(patient);
  } else {
    player = std::make_unique<CarelessPlayer>(setup.seed);
  }
  player->SetSurvey(setup.survey);
  player->SetChallenge(setup.challenge);
  BootGame(e, kBootScene);
  // BeforeFrame goes first, so its taps precede the frame. A game cut off by time keeps won at
  // false, because only the player sets it.
  while (player->BeforeFrame(e) && e.time() < kGameSeconds && !e.quitRequested())
    e.Frame(kFrameSeconds);
  e.RunQuitHooks();
  return player->result();
}
