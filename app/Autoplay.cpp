#include "app/Autoplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ads/AdManager.h"
#include "ads/PopupConsent.h"
#include "app/BotFinger.h"
#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupFailedChallenge.h"
#include "challenges/PopupPlayChallenge.h"
#include "challenges/PopupWinChallenge.h"
#include "foundation/SaveUnreadable.h"
#include "foundation/UserDataManager.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/Events.h"
#include "levelplay/LevelManager.h"
#include "levelplay/ShakeButton.h"
#include "levelplay/TapToStartPanel.h"
#include "market/BallType.h"
#include "market/PopupNewBall.h"
#include "platform/Engine.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/Button.h"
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
// How long the bot waits on a win popup for a video to load before it takes the plain reward.
constexpr double kTripleWait = 10.0;
// How long the popups of one win may take before the bot calls the game stuck.
constexpr double kAfterWinTimeout = 90.0;
// A video whose reward has come is closed after this long on its end screen.
constexpr double kEndScreenLook = 1.0;

// A button the player can press now: shown, grown to full size and interactable.
bool Pressable(const engine::Ref<engine::Button>& button) {
  return button && button->gameObject().activeInHierarchy() && button->IsInteractable() &&
         button->transform().localScale().x >= 1;
}

// The button at `path` under a popup, when the player can press it now.
engine::GameObject* PressableChild(engine::Component& popup, const char* path) {
  engine::Transform* found = popup.transform().Find(path);
  if (!found) return nullptr;
  engine::Ref<engine::Button> button(found->gameObject().GetComponent<engine::Button>());
  return Pressable(button) ? &found->gameObject() : nullptr;
}

bool VideoReady() {
  AdManager* ads = AdManager::Instance();
  return ads && ads->IsRewardedVideoReady();
}

// Whole coins; the balance never leaves 0 to 10^15, which a 64-bit integer holds exactly.
int64_t Balance() {
  UserDataManager* user = UserDataManager::Instance();
  return user ? static_cast<int64_t>(user->Currency()) : 0;
}

}  // namespace

Autoplay::Autoplay(int levels, bool printLevels) : Autoplay(levels, Choices{}, printLevels) {}

Autoplay::Autoplay(int levels, Choices choices, bool printLevels)
    : levels_(levels),
      choices_(choices),
      printLevels_(printLevels),
      finished_(std::make_shared<bool>(false)) {
  // The hub goes with the engine, so the listener cannot outlive it; the flag it sets is
  // shared, so neither must the bot.
  Events::OnFinishCheck.AddListener(nullptr, [finished = finished_] { *finished = true; });
}

bool Autoplay::TapObject(engine::Engine&, const engine::Vector2& at) {
  return finger_.Press(at);
}

void Autoplay::StartTry(engine::Engine& engine) {
  ++attempts_;
  *finished_ = false;
  shakenThisTry_ = shakeVideoThisTry_ = false;
  phase_ = Phase::Settle;
  phaseStart_ = engine.time();
  nextAction_ = engine.time() + 1.2;  // the camera zooms in first
}

void Autoplay::Finish(engine::Engine& engine, bool won) {
  ++played_;
  replayLost_ = !won && !inChallenge_;
  won_ += won ? 1 : 0;
  if (printLevels_) {
    std::printf("level %d: %s in %.2f s, %d attempt%s\n", levelNumber_, won ? "won" : "lost",
                engine.time() - levelStart_, attempts_, attempts_ == 1 ? "" : "s");
    for (const std::string& line : payments_) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  }
  payments_.clear();
  attempts_ = 0;
  phase_ = Phase::WaitForStart;
  phaseStart_ = engine.time();
  if (played_ >= levels_) engine.RequestQuit();
}

void Autoplay::NotePayment(const std::string& what, int64_t balance) {
  payments_.push_back(what + ", balance " + std::to_string(balance));
}

void Autoplay::WatchPayments(engine::Engine& engine) {
  const int64_t balance = Balance();
  PopupChess* chest = engine.FindObjectOfType<PopupChess>();
  if (chest) {
    const auto& items = chest->ChessItems();
    chestOpen_.resize(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i] || !items[i]->IsOpen() || chestOpen_[i]) continue;
      chestOpen_[i] = true;
      ++chestOpenings_;
      const int64_t gained = balance - balance_;
      balance_ = balance;
      const int keys = std::max(chest->KeyCount(), 1);
      std::string what = "chest " + std::to_string(i + 1) + " (" +
                         (chestOpenings_ <= keys ? "key " : "video key ") +
                         std::to_string((chestOpenings_ - 1) % keys + 1) + "): ";
      if (gained != 0) {
        what += std::to_string(gained) + " coins";
      } else if (chest->PrizeBall()) {
        what += "prize ball " + std::to_string(chest->PrizeBall()->Id);
      } else {
        what += "nothing";
      }
      NotePayment(what, balance);
    }
  }
  if (balance != balance_) {
    const int64_t gained = balance - balance_;
    balance_ = balance;
    NotePayment(std::string("win reward") + (pressedTriple_ ? " (triple)" : "") + ": " +
                    std::to_string(gained) + " coins",
                balance);
  }
}

bool Autoplay::PassChest(engine::Engine& engine, PopupChess& chest) {
  engine::Vector2 at;
  if (chest.KeyNumber() > 0) {
    for (const auto& item : chest.ChessItems()) {
      if (item && !item->IsOpen() && BotFinger::CentreOf(item->gameObject(), at)) {
        TapObject(engine, at);
        return true;
      }
    }
  }
  // The keys are spent: three more for a video, once, while one can be shown.
  if (!askedForKeys_ && !chest.IsWatch() && Pressable(chest.getKeyButton) && VideoReady() &&
      BotFinger::CentreOf(chest.getKeyButton->gameObject(), at)) {
    askedForKeys_ = true;
    TapObject(engine, at);
    return true;
  }
  for (const auto* way : {&chest.endButton, &chest.closeButton}) {
    if (Pressable(*way) && BotFinger::CentreOf((*way)->gameObject(), at)) {
      TapObject(engine, at);
      return true;
    }
  }
  return true;
}

bool Autoplay::PassWin(engine::Engine& engine, PopupWin& win) {
  sawWinPopup_ = true;
  if (pressedTriple_) return true;  // the video plays, then the coins fly
  engine::Vector2 at;
  const double now = engine.time();
  if (!Pressable(win.nextButton)) return true;
  if (winButtonSince_ < 0) winButtonSince_ = now;
  if (choices_.watchAds && now - winButtonSince_ < kTripleWait) {
    if (!VideoReady()) return true;
    if (Pressable(win.tripleButton) && BotFinger::CentreOf(win.tripleButton->gameObject(), at)) {
      pressedTriple_ = true;
      TapObject(engine, at);
    }
    return true;
  }
  if (BotFinger::CentreOf(win.nextButton->gameObject(), at)) TapObject(engine, at);
  return true;
}

bool Autoplay::PassPopups(engine::Engine& engine) {
  PopupChess* chest = engine.FindObjectOfType<PopupChess>();
  PopupWin* win = engine.FindObjectOfType<PopupWin>();
  PopupSkinUnlocked* offer = engine.FindObjectOfType<PopupSkinUnlocked>();
  PopupPlayChallenge* challenge = engine.FindObjectOfType<PopupPlayChallenge>();
  // Outside a challenge, the claim of one passed in a run that ended before it.
  PopupWinChallenge* claim = engine.FindObjectOfType<PopupWinChallenge>();
  // The moment of a skin won sits above the popup that won it.
  PopupNewBall* moment = engine.FindObjectOfType<PopupNewBall>();
  // Asked first (a run with --consent ask), the bot answers as a player who accepts.
  PopupConsent* consent = engine.FindObjectOfType<PopupConsent>();
  if (!chest && !win && !offer && !challenge && !claim && !moment && !consent) return false;
  const double now = engine.time();
  if (now < nextAction_) return true;
  nextAction_ = now + kPopupPause;
  if (consent) {
    engine::Vector2 at;
    if (engine::GameObject* b = PressableChild(*consent, "Panel/Accept");
        b && BotFinger::CentreOf(*b, at)) {
      TapObject(engine, at);
    }
    return true;
  }
  if (moment) {
    // The bot keeps the skin it plays with: LATER where there is the choice.
    engine::Vector2 at;
    for (const auto* way : {&moment->laterButton, &moment->useButton}) {
      if (Pressable(*way) && BotFinger::CentreOf((*way)->gameObject(), at)) {
        TapObject(engine, at);
        break;
      }
    }
    return true;
  }
  if (chest) return PassChest(engine, *chest);
  if (claim) {
    engine::Vector2 at;
    if (engine::GameObject* b = PressableChild(*claim, "Panel/Claim");
        b && BotFinger::CentreOf(*b, at)) {
      TapObject(engine, at);
    }
    return true;
  }
  if (challenge && !offer) {
    engine::Vector2 at;
    const char* way = choices_.playChallenges ? "Panel/Play" : "Panel/Close";
    if (engine::GameObject* b = PressableChild(*challenge, way); b && BotFinger::CentreOf(*b, at)) {
      TapObject(engine, at);
    }
    return true;
  }
  if (offer) {
    engine::Vector2 at;
    if (choices_.acceptOffers && VideoReady() && Pressable(offer->getItButton) &&
        BotFinger::CentreOf(offer->getItButton->gameObject(), at)) {
      TapObject(engine, at);
    } else if (Pressable(offer->closeButton) &&
               BotFinger::CentreOf(offer->closeButton->gameObject(), at)) {
      TapObject(engine, at);
    }
    return true;
  }
  return PassWin(engine, *win);
}

bool Autoplay::TryShake(engine::Engine& engine) {
  if (shakenThisTry_) return false;
  ShakeButton* shake = engine.FindObjectOfType<ShakeButton>();
  engine::Vector2 at;
  if (!shake || !BotFinger::CentreOf(shake->gameObject(), at)) return false;
  const bool free = shake->IsReadyToUse();
  // One video per try: a video closed before its reward is not asked for again and again.
  if (!free && (shakeVideoThisTry_ || !VideoReady())) return false;
  if (!free) shakeVideoThisTry_ = true;
  // A free (or paid-for) use shakes at once; otherwise the press plays the video, and the
  // next stuck look finds the use granted.
  if (free) shakenThisTry_ = true;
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
  if (!BotFinger::CentreOf(best->gameObject(), at)) return false;
  TapObject(engine, at);
  return true;
}

Autoplay::Status Autoplay::BeforeFrame(engine::Engine& engine) {
  if (played_ >= levels_) return Status::Done;
  if (finger_.Lift()) return Status::Running;
  if (auto* unreadable = engine.FindObjectOfType<SaveUnreadable>(); unreadable) {
    // The save cannot be read: the bot is there to play, so it plays without it.
    engine::Vector2 at;
    if (engine::GameObject* play = PressableChild(*unreadable, "Panel/PlayAnyway");
        play && !unreadable->decided() && BotFinger::CentreOf(*play, at)) {
      TapObject(engine, at);
    }
    return Status::Running;
  }
  LevelManager* level = LevelManager::Instance();
  const double now = engine.time();
  if (auto* network = engine.FindExtension<engine::AdNetwork>(); network && network->showing()) {
    // A video covers the game. Where the player has to close it, the bot does once it has paid.
    if (network->settings().mode == engine::AdMode::Player && network->rewardGranted() &&
        network->endScreenElapsed() >= kEndScreenLook) {
      network->CloseVideo();
    }
    return Status::Running;
  }
  if (level && (inChallenge_ || level->IsChallenge()) && ChallengeStep(engine, *level)) {
    return Status::Running;
  }
  if (*finished_ && !inChallenge_ && phase_ != Phase::WaitForStart && phase_ != Phase::AfterWin) {
    phase_ = Phase::AfterWin;
    phaseStart_ = now;
    sawWinPopup_ = askedForKeys_ = pressedTriple_ = false;
    winButtonSince_ = -1;
    chestOpenings_ = 0;
    chestOpen_.clear();
    balance_ = Balance();
  }
  switch (phase_) {
    case Phase::AfterWin: {
      WatchPayments(engine);
      const bool open = PassPopups(engine);
      if (sawWinPopup_ && !engine.FindObjectOfType<PopupWin>() &&
          !engine.FindObjectOfType<PopupChess>()) {
        Finish(engine, true);
      } else if (!open && !sawWinPopup_ && now - phaseStart_ > 5.0) {
        Finish(engine, true);  // a game without a win popup goes on by itself
      } else if (now - phaseStart_ > kAfterWinTimeout) {
        std::printf("level %d: the popups after the win did not close\n", levelNumber_);
        played_ = levels_;
        engine.RequestQuit();
        return Status::Done;
      }
      break;
    }
    case Phase::WaitForStart: {
      if (PassPopups(engine)) {
        phaseStart_ = now;
        break;
      }
      TapToStartPanel* panel = level ? level->tapToStartPanel.Get() : nullptr;
      engine::Vector2 at;
      engine::Button* restart = level ? level->restartButton.Get() : nullptr;
      if (replayLost_ && restart && BotFinger::CentreOf(restart->gameObject(), at)) {
        // A lost level stays on screen, with no start panel: as a player would, the bot
        // plays it again from the start, as a level of its own.
        replayLost_ = false;
        levelStart_ = now;
        TapObject(engine, at);
        StartTry(engine);
        nextAction_ = now + 0.8;
      } else if (panel && BotFinger::CentreOf(panel->gameObject(), at)) {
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
    case Phase::WaitForWin:
      PlayTry(engine, level);
      break;
  }
  return Status::Running;
}

void Autoplay::PlayTry(engine::Engine& engine, LevelManager* level) {
  const double now = engine.time();
  switch (phase_) {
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
        if (TryShake(engine)) {
          if (shakenThisTry_) phaseStart_ = now;
          break;
        }
        if (attempts_ >= kMaxAttempts) {
          // A challenge runs on until its clock says it is lost.
          if (!inChallenge_) Finish(engine, false);
          break;
        }
        engine::Vector2 at;
        engine::Button* restart = level ? level->restartButton.Get() : nullptr;
        if (restart && BotFinger::CentreOf(restart->gameObject(), at)) {
          TapObject(engine, at);
          StartTry(engine);
          nextAction_ = now + 0.8;
        } else if (!inChallenge_) {
          Finish(engine, false);
        }
      }
      break;
    case Phase::WaitForStart:
    case Phase::AfterWin:
      break;
  }
}

void Autoplay::NoteChallenge(bool won, int secondsLeft, const std::string& reward) {
  if (printLevels_) {
    std::printf("challenge %d: %s with %d s left, reward %s\n", challengeId_, won ? "won" : "lost",
                secondsLeft, reward.c_str());
    std::fflush(stdout);
  }
  challengeEnded_ = true;
}

bool Autoplay::ChallengeStep(engine::Engine& engine, LevelManager& level) {
  const double now = engine.time();
  if (!inChallenge_) {
    ChallengeManager* manager = ChallengeManager::Instance();
    const ChallengeDetail* current = manager ? manager->CurrentChallenge() : nullptr;
    inChallenge_ = true;
    challengeEnded_ = false;
    challengeId_ = current ? current->id : -1;
    attempts_ = 0;
    phase_ = Phase::WaitForStart;
    phaseStart_ = now;
  }
  PopupWinChallenge* won = engine.FindObjectOfType<PopupWinChallenge>();
  PopupFailedChallenge* failed = engine.FindObjectOfType<PopupFailedChallenge>();
  if (won || failed) {
    if (!challengeEnded_) {
      std::string reward = "none";
      const ChallengeDetail* c = won ? won->challengeDetail() : nullptr;
      if (c && won->IsNewPassed()) reward = c->reward().Words();
      NoteChallenge(won != nullptr, level.score < 0 ? 0 : level.score, reward);
      nextAction_ = now + kPopupPause;
    }
    if (now < nextAction_) return true;
    nextAction_ = now + kPopupPause;
    engine::Vector2 at;
    engine::GameObject* way =
        won ? PressableChild(*won, "Panel/Claim") : PressableChild(*failed, "Panel/GiveUp");
    if (way && BotFinger::CentreOf(*way, at)) TapObject(engine, at);
    return true;
  }
  if (challengeEnded_) {
    if (level.IsChallenge()) return true;  // the claim or give-up is on its way
    inChallenge_ = false;
    attempts_ = 0;
    phase_ = Phase::WaitForStart;
    phaseStart_ = now;
    return true;
  }
  if (phase_ == Phase::WaitForStart) {
    // The lead-in covers the level until the countdown starts.
    if (level.waitPanel && level.waitPanel->activeInHierarchy()) return true;
    levelStart_ = now;
    StartTry(engine);
    nextAction_ = now + 0.3;
    return true;
  }
  return false;
}
