// The controller's references into other scene files, found by path (or by type) once those
// scenes have loaded.
#include <string>
#include <type_traits>

#include "levelplay/BallPanel.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelManager.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// A link that is already set is left alone, so the list can be resolved again and only the gaps
// are searched for.
template <class T>
void Link(engine::Ref<T>& ref, const std::string& path, bool uniqueType, bool report) {
  if (ref) return;
  if (path.empty()) {
    // Without a path, the type is searched for only where the caller says it is unique. This
    // branch returns before the warning, so an empty path is not reported.
    if (uniqueType) ref = engine::FindObjectOfType<T>(true);
    return;
  }
  engine::GameObject* found = engine::Engine::Current().FindByPath(path, true);
  // A GameObject is the found object itself, not a component on it, so it must not go through
  // GetComponent.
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

void LevelManager::ResolveSceneLinks(bool reportMissing) {
  const SceneLinks& l = sceneLinks;
  // Scenes load one after another, so only a level build reports what is still missing.
  const bool report = reportMissing && !linksReported;
  Link(lineChecker, l.lineChecker, true, report);
  Link(_ballPanel, l._ballPanel, true, report);
  Link(tapToStartPanel, l.tapToStartPanel, true, report);
  Link(gamePanel, l.gamePanel, true, report);
  // From here on an empty path leaves the link null instead of picking up some object of the same
  // type.
  Link(boomInstruction, l.boomInstruction, false, report);
  Link(restartButton, l.restartButton, false, report);
  Link(boomButton, l.boomButton, false, report);
  Link(waitPanel, l.waitPanel, false, report);
  Link(waitText, l.waitText, false, report);
  Link(timerPanel, l.timerPanel, false, report);
  Link(timeText, l.timeText, false, report);
  // Set after the first reporting pass, whatever it found, so later builds do not repeat the
  // warnings.
  if (report) linksReported = true;
}
