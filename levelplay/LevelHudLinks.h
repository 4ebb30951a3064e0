#pragma once
#include <string>

#include "platform/GameObject.h"
#include "platform/Ref.h"

class BallPanel;
class GamePanel;
class LineChecker;
class TapToStartPanel;
namespace engine {
class Button;
class Label;
}  // namespace engine

// The level controller's partners on screen and in other scene files: the line, the spawner
// panel, the tap-to-start panel, the HUD with its restart and boom buttons, the boom hint and
// the challenge panels. A reference in data reaches only its own file, so those that sit in
// another one are found by path (or by type) once the scenes have loaded; this shows and hides
// them as the level moves on. The references themselves stay the controller's own fields, which
// the level's template fills in; they are handed in here where the controller is made.
class LevelHudLinks {
 public:
  // Object paths in the loaded scenes. An empty path leaves the reference as it is, except for
  // the controller's one-of-a-kind partners (line, ball panel, tap-to-start panel, HUD), which
  // are then found by their type.
  struct Paths {
    std::string lineChecker, _ballPanel, tapToStartPanel, gamePanel, boomInstruction, restartButton,
        boomButton, waitPanel, waitText, timerPanel, timeText;

    template <class F>
    static void Fields(F& f) {
      f.Field("lineChecker", &Paths::lineChecker);
      f.Field("_ballPanel", &Paths::_ballPanel);
      f.Field("tapToStartPanel", &Paths::tapToStartPanel);
      f.Field("gamePanel", &Paths::gamePanel);
      f.Field("boomInstruction", &Paths::boomInstruction);
      f.Field("restartButton", &Paths::restartButton);
      f.Field("boomButton", &Paths::boomButton);
      f.Field("waitPanel", &Paths::waitPanel);
      f.Field("waitText", &Paths::waitText);
      f.Field("timerPanel", &Paths::timerPanel);
      f.Field("timeText", &Paths::timeText);
    }
  };

  struct Refs {
    engine::Ref<LineChecker>& lineChecker;
    engine::Ref<BallPanel>& ballPanel;
    engine::Ref<TapToStartPanel>& tapToStartPanel;
    engine::Ref<GamePanel>& gamePanel;
    engine::Ref<engine::GameObject>& boomInstruction;
    engine::Ref<engine::Button>& restartButton;
    engine::Ref<engine::Button>& boomButton;
    engine::Ref<engine::GameObject>& waitPanel;
    engine::Ref<engine::Label>& waitText;
    engine::Ref<engine::GameObject>& timerPanel;
    engine::Ref<engine::Label>& timeText;
  };

  LevelHudLinks(Refs refs, const Paths& paths) : refs_(refs), paths_(paths) {}
  LevelHudLinks(const LevelHudLinks&) = delete;
  LevelHudLinks& operator=(const LevelHudLinks&) = delete;

  // Fills in the references still unset from the paths; `reportMissing` warns (once) of a path
  // that leads nowhere.
  void Resolve(bool reportMissing);

  void SetBallPanelActive(bool isActive);
  void SetGamePanelActive(bool isActive);
  void SetTimerPanelActive(bool isActive);
  // Shows the tap-to-start panel, refreshing its level label when it is up already.
  void ShowTapToStart();
  void HideTapToStart();
  bool TapToStartShown() const;
  // What lies under the popups of a win stays hidden: the start panel, the HUD, the spawners.
  void HidePlayUnderPopups();
  // The restart and boom buttons go dead while the win check runs.
  void DisableToolButtons();
  // And come back with the next check that finds them dead.
  void ReenableToolButtons();

 private:
  Refs refs_;
  const Paths& paths_;
  bool reported_ = false;
};
