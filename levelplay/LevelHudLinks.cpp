/*
 * Finds the level controller's partners in the loaded scenes and switches them on and off. Resolve
 * passes each reference to Link, which writes straight into the controller's own fields, because
 * refs_ holds references to them. The setters skip a partner that is still unset, while
 * ShowTapToStart and HidePlayUnderPopups look for missing ones first.
 */
#include "levelplay/LevelHudLinks.h"

#include <type_traits>

#include "levelplay/BallPanel.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// A reference already set is kept, so repeated calls only fill gaps. The search by type serves an
// empty path only: a path that leads nowhere does not fall back to it, and an empty path never
// warns.
template <class T>
void Link(engine::Ref<T>& ref, const std::string& path, bool uniqueType, bool report) {
  if (ref) return;
  if (path.empty()) {
    if (uniqueType) ref = engine::FindObjectOfType<T>(true);
    return;
  }
  engine::GameObject* found = engine::Engine::Current().FindByPath(path, true);
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    ref = found;
  } else {
    ref = found ? found->GetComponent<T>() : nullptr;
  }
  if (!ref && report) {
    engine::Log::Warning("LevelManager: nothing to link at '" + path + "' (" +
                         (found ? "the object lacks the component" : "no such object") + ")");
  }
}

}  // namespace

void LevelHudLinks::Resolve(bool reportMissing) {
  const Paths& l = paths_;
  // Scenes load one after another, so only a level build reports what is still missing.
  const bool report = reportMissing && !reported_;
  Link(refs_.lineChecker, l.lineChecker, true, report);
  Link(refs_.ballPanel, l._ballPanel, true, report);
  Link(refs_.tapToStartPanel, l.tapToStartPanel, true, report);
  Link(refs_.gamePanel, l.gamePanel, true, report);
  Link(refs_.boomInstruction, l.boomInstruction, false, report);
  Link(refs_.restartButton, l.restartButton, false, report);
  Link(refs_.boomButton, l.boomButton, false, report);
  Link(refs_.waitPanel, l.waitPanel, false, report);
  Link(refs_.waitText, l.waitText, false, report);
  Link(refs_.timerPanel, l.timerPanel, false, report);
  Link(refs_.timeText, l.timeText, false, report);
  // The first reporting call uses up the warnings even when it found everything; quiet calls leave
  // them for the level build.
  if (report) reported_ = true;
}

void LevelHudLinks::SetBallPanelActive(bool isActive) {
  if (refs_.ballPanel) refs_.ballPanel->gameObject().SetActive(isActive);
}

void LevelHudLinks::SetGamePanelActive(bool isActive) {
  if (refs_.gamePanel) refs_.gamePanel->gameObject().SetActive(isActive);
}

void LevelHudLinks::SetTimerPanelActive(bool isActive) {
  if (refs_.timerPanel) refs_.timerPanel->SetActive(isActive);
}

void LevelHudLinks::ShowTapToStart() {
  Resolve(false);
  TapToStartPanel* panel = refs_.tapToStartPanel.Get();
  if (!panel) {
    engine::Log::Warning("LevelManager: no tap-to-start panel to show");
    return;
  }
  // This test must come before SetActive(true), or ShowLevel would also run for a panel that was
  // hidden until now.
  if (panel->gameObject().activeSelf()) panel->ShowLevel();
  panel->gameObject().SetActive(true);
}

void LevelHudLinks::HideTapToStart() {
  if (TapToStartShown()) refs_.tapToStartPanel->gameObject().SetActive(false);
}

bool LevelHudLinks::TapToStartShown() const {
  return refs_.tapToStartPanel && refs_.tapToStartPanel->gameObject().activeSelf();
}

void LevelHudLinks::HidePlayUnderPopups() {
  Resolve(false);
  if (refs_.tapToStartPanel) refs_.tapToStartPanel->gameObject().SetActive(false);
  SetGamePanelActive(false);
  SetBallPanelActive(false);
}

void LevelHudLinks::DisableToolButtons() {
  if (refs_.restartButton) refs_.restartButton->SetInteractable(false);
  if (refs_.boomButton) refs_.boomButton->SetInteractable(false);
}

void LevelHudLinks::ReenableToolButtons() {
  // The restart button's state stands for both: while it is unset or live, the boom button is left
  // as it is, so one disabled on its own stays disabled.
  if (!refs_.restartButton || refs_.restartButton->interactable()) return;
  refs_.restartButton->SetInteractable(true);
  if (refs_.boomButton) refs_.boomButton->SetInteractable(true);
}
