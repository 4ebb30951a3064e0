#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "foundation/UserDataManager.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupSkinUnlocked.h"
#include "rewards/PopupWin.h"

namespace {

// How long a try may go on after its last drop before the bot calls it stuck and restarts.
constexpr double kStuckSeconds = 6.0;
constexpr int kMaxAttempts = 3;
// How long the bot waits for a level to offer its start panel.
constexpr double kStartTimeout = 15.0;
// The bot's pace through the popups, as a player reads them.
constexpr double kPopupPause = 0.6;

bool CentreOf(engine::GameObject& o, engine::Vector2& out) {
  auto* rect = o.GetComponent<engine::RectTransform>();
  if (!rect || !o.activeInHierarchy()) return false;
  const auto c = rect->GetWorldCorners();
  out = (engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f;
  return true;
}

// A button the player can press now: shown, grown to full size and interactable.
bool Pressable(const engine::Ref<engine::Button>& button) {
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable() &&
         button->transform().localScale().x >= 1;
}

}  // namespace

Autoplay::Autoplay(int levels, bool printLevels)
    : levels_(levels), printLevels_(printLevels), finished_(std::make_shared<bool>(false)) {
  // The hub goes with the engine, so the listener cannot outlive it; the flag it sets is
  // shared, so neither must the bot.
  Events::OnFinishCheck.AddListener(nullptr, [finished = finished_] { *finished = true; });
}

bool Autoplay::TapObject(engine::Engine&, const engine::Vector2& at) {
  engine::InputSystem* input = engine::CurrentInput();
  if (!input) return false;
  input->Inject({engine::PointerPhase::Down, at, 0});
  releasePending_ = true;
  releaseAt_ = at;
  return true;
}

void Autoplay::StartTry(engine::Engine& engine) {
  ++attempts_;
  *finished_ = false;
  phase_ = Phase::Settle;
  phaseStart_ = engine.time();
  nextAction_ = engine.time() + 1.2;  // the camera zooms in first
}

void Autoplay::Finish(engine::Engine& engine, bool won) {
  ++played_;
  won_ += won ? 1 : 0;
  if (printLevels_) {
    std::printf("level %d: %s in %.2f s, %d attempt%s\n", levelNumber_, won ? "won" : "lost",
                engine.time() - levelStart_, attempts_, attempts_ == 1 ? "" : "s");
    std::fflush(stdout);
  }
  attempts_ = 0;
  phase_ = Phase::WaitForStart;
  phaseStart_ = engine.time();
  if (played_ >= levels_) engine.RequestQuit();
}

bool Autoplay::PassPopups(engine::Engine& engine) {
  PopupChess* chest = engine.FindObjectOfType<PopupChess>();
  PopupWin* win = engine.FindObjectOfType<PopupWin>();
  PopupSkinUnlocked* offer = engine.FindObjectOfType<PopupSkinUnlocked>();
  if (!chest && !win && !offer) return false;
  const double now = engine.time();
  if (now < nextAction_) return true;
  nextAction_ = now + kPopupPause;
  engine::Vector2 at;
  if (chest) {
    if (chest->KeyNumber() > 0) {
      for (const auto& item : chest->ChessItems()) {
        if (item && !item->IsOpen() && CentreOf(item->gameObject(), at)) {
          TapObject(engine, at);
          return true;
        }
      }
    }
    for (const auto* way : {&chest->endButton, &chest->closeButton}) {
      if (Pressable(*way) && CentreOf((*way)->gameObject(), at)) {
        TapObject(engine, at);
        return true;
      }
    }
    return true;
  }
  if (offer) {
    if (Pressable(offer->closeButton) && CentreOf(offer->closeButton->gameObject(), at))
      TapObject(engine, at);
    return true;
  }
  if (Pressable(win->nextButton) && CentreOf(win->nextButton->gameObject(), at))
    TapObject(engine, at);
  return true;
}

bool Autoplay::NextDrop(engine::Engine& engine) {
  LevelManager* level = LevelManager::Instance();
  if (!level) return false;
  // Largest balls first: they settle into the bottom and the small ones fill the gaps.
  BallSpawner* best = nullptr;
  for (BallSpawner* s : engine.FindObjectsOfType<BallSpawner>()) {
    if (level->GetCurrentBallAmount(s->index) <= 0) continue;
    if (!best || s->ballKey > best->ballKey) best = s;
  }
  if (!best) return false;
  engine::Vector2 at;
  if (!CentreOf(best->gameObject(), at)) return false;
  TapObject(engine, at);
  return true;
}

Autoplay::Status Autoplay::BeforeFrame(engine::Engine& engine) {
  if (played_ >= levels_) return Status::Done;
  if (releasePending_) {
    engine::CurrentInput()->Inject({engine::PointerPhase::Up, releaseAt_, 0});
    releasePending_ = false;
    return Status::Running;
  }
  LevelManager* level = LevelManager::Instance();
  const double now = engine.time();
  if (*finished_ && phase_ != Phase::WaitForStart) {
    Finish(engine, true);
    return Status::Running;
  }
  switch (phase_) {
    case Phase::WaitForStart: {
      if (PassPopups(engine)) {
        phaseStart_ = now;
        break;
      }
      TapToStartPanel* panel = level ? level->tapToStartPanel.Get() : nullptr;
      engine::Vector2 at;
      if (panel && CentreOf(panel->gameObject(), at)) {
        if (auto* data = UserDataManager::Instance()) levelNumber_ = data->CurrentLevel() + 1;
        levelStart_ = now;
        TapObject(engine, at);
        StartTry(engine);
      } else if (now - phaseStart_ > kStartTimeout) {
        std::printf("level %d: the next level did not offer its start panel\n", levelNumber_ + 1);
        played_ = levels_;
        engine.RequestQuit();
        return Status::Done;
      }
      break;
    }
    case Phase::Settle:
    case Phase::Drop:
      if (now < nextAction_) break;
      if (NextDrop(engine)) {
        phase_ = Phase::Drop;
        nextAction_ = now + 0.55;  // let the ball fall clear of the spawn point
      } else if (phase_ == Phase::Drop || now - phaseStart_ > 2.0) {
        phase_ = Phase::WaitForWin;
        phaseStart_ = now;
      }
      break;
    case Phase::WaitForWin:
      if (level && NextDrop(engine)) {  // a ball fell out and its count came back
        phase_ = Phase::Drop;
        nextAction_ = now + 0.55;
        break;
      }
      if (now - phaseStart_ > kStuckSeconds) {
        if (attempts_ >= kMaxAttempts) {
          Finish(engine, false);
          break;
        }
        engine::Vector2 at;
        engine::Button* restart = level ? level->restartButton.Get() : nullptr;
        if (restart && CentreOf(restart->gameObject(), at)) {
          TapObject(engine, at);
          StartTry(engine);
          nextAction_ = now + 0.8;
        } else {
          Finish(engine, false);
        }
      }
      break;
  }
  return Status::Running;
}
