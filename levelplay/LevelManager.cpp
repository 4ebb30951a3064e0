#include "levelplay/LevelManager.h"

#include <algorithm>
#include <type_traits>

#include "foundation/ObjectPooler.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/Events.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "market/MarketManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/TypeRegistry.h"
#include "platform/services/AnalyticsService.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using ZintGames::Popup::PopupBase;

LevelManager::ChallengeHooks& LevelManager::Challenges() {
  static ChallengeHooks hooks;
  return hooks;
}

void LevelManager::SetIsChallenge(bool value) {
  isChallenge = value;
  OnModeChange.Invoke();
}

namespace {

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

void LevelManager::ResolveSceneLinks(bool reportMissing) {
  const SceneLinks& l = sceneLinks;
  // Scenes load one after another, so only a level build reports what is still missing.
  const bool report = reportMissing && !linksReported;
  Link(lineChecker, l.lineChecker, true, report);
  Link(_ballPanel, l._ballPanel, true, report);
  Link(tapToStartPanel, l.tapToStartPanel, true, report);
  Link(gamePanel, l.gamePanel, true, report);
  Link(boomInstruction, l.boomInstruction, false, report);
  Link(restartButton, l.restartButton, false, report);
  Link(boomButton, l.boomButton, false, report);
  Link(waitPanel, l.waitPanel, false, report);
  Link(waitText, l.waitText, false, report);
  Link(timerPanel, l.timerPanel, false, report);
  Link(timeText, l.timeText, false, report);
  if (report) linksReported = true;
}

void LevelManager::OnEnable() {
  ResolveSceneLinks(false);
  SubscribeMarket();
  // Once per controller: a second activation must not make every win count twice.
  if (isRegistered) return;
  isRegistered = true;
  Events::OnBallSpawn.Add(this, &LevelManager::OnNewBallActivate);
  Events::TapToStart.Add(this, &LevelManager::OnTapToStart);
  Events::OnFinishCheck.Add(this, &LevelManager::OnWin);
  Events::OnBoomSelected.Add(this, &LevelManager::OnBoomSelected);
  rateList = {3, 8, 15, 23, 30, 40};
  _reviewManager = std::make_unique<engine::ReviewManager>();
}

void LevelManager::SubscribeMarket() {
  // The market may come up after the controller; the first level built then subscribes.
  if (isMarketSubscribed) return;
  MarketManager* market = MarketManager::Instance();
  if (!market) return;
  isMarketSubscribed = true;
  market->OnUpdateSelectedBall.Add(this, &LevelManager::OnSkinChange);
}

// ---------------------------------------------------------------------------------------------
// Level play

void LevelManager::InitLevel(const std::vector<LevelTable::BallItem>& ballItems) {
  SubscribeMarket();
  ballInfos.clear();
  for (const auto& item : ballItems) ballInfos.emplace_back(item.amount);
  ResolveSceneLinks(true);
  for (size_t i = 0; i < ballItems.size(); ++i) {
    if (_ballPanel) _ballPanel->AddBallButton(ballItems[i], static_cast<int>(i));
  }
  if (_ballPanel) {
    _ballPanel->CalculatePosition(static_cast<int>(ballItems.size()));
    _ballPanel->OnSkinChange();
  }
  SetActiveBallPanel(false);
  // A level built while an older check still runs must not be checked twice as often.
  CancelInvoke("CheckValid");
  InvokeRepeating("CheckValid", 0, 0.1f);
  if (IsChallenge()) OnTapToStart();
}

void LevelManager::CheckValid() {
  if (CheckBalls()) {
    if (CheckBallAmount()) {
      CancelInvoke("CheckValid");
      if (IsChallenge()) PauseCountdown();
      MakePopup(popupWinCheckTemplate, "win check popup", false);
      if (restartButton) restartButton->SetInteractable(false);
      if (boomButton) boomButton->SetInteractable(false);
      Events::OnValidAction();
      return;
    }
    Events::OnValidAction();
  } else {
    Events::OnNotValidAction();
  }
  if (restartButton && !restartButton->interactable()) {
    restartButton->SetInteractable(true);
    if (boomButton) boomButton->SetInteractable(true);
  }
}

void LevelManager::ContinueCheckValid() {
  CancelInvoke("CheckValid");
  InvokeRepeating("CheckValid", 0, 0.1f);
}

bool LevelManager::CheckBalls() const {
  if (activeBallList.empty()) return true;
  if (!lineChecker) {
    // Without its line a level cannot be judged, and it must not be won by default.
    if (!lineMissingReported) engine::Log::Error("LevelManager: no limit line to check against");
    lineMissingReported = true;
    return false;
  }
  const float line = lineChecker->Position();
  for (const auto& ref : activeBallList) {
    const Ball* ball = ref.Get();
    if (!ball || !ball->gameObject().activeSelf()) continue;
    if (ball->transform().position().y + ball->GetRadius() > line) return false;
  }
  return true;
}

bool LevelManager::CheckBallAmount() const {
  for (const BallInfo& info : ballInfos) {
    if (info.currentAmount() >= 1) return false;
  }
  return true;
}

bool LevelManager::CheckHasActiveBall() const {
  return std::any_of(activeBallList.begin(), activeBallList.end(),
                     [](const engine::Ref<Ball>& b) { return b && b->gameObject().activeSelf(); });
}

bool LevelManager::ValidIndex(int index, const char* operation) const {
  if (index >= 0 && index < static_cast<int>(ballInfos.size())) return true;
  engine::Log::Error(std::string("LevelManager.") + operation + ": no ball kind at index " +
                     std::to_string(index) + " (the level has " + std::to_string(ballInfos.size()) +
                     ")");
  return false;
}

void LevelManager::OnDecreaseBallAmount(int index) {
  if (!ValidIndex(index, "OnDecreaseBallAmount")) return;
  BallInfo& info = ballInfos[static_cast<size_t>(index)];
  if (info.currentAmount() > 0) info.SetCurrentAmount(info.currentAmount() - 1);
}

void LevelManager::OnIncreaseBallAmount(int index) {
  if (!ValidIndex(index, "OnIncreaseBallAmount")) return;
  BallInfo& info = ballInfos[static_cast<size_t>(index)];
  info.SetCurrentAmount(info.currentAmount() + 1);
}

int LevelManager::GetCurrentBallAmount(int index) const {
  if (!ValidIndex(index, "GetCurrentBallAmount")) return 0;
  return ballInfos[static_cast<size_t>(index)].currentAmount();
}

int LevelManager::GetBallAmount(int index) const {
  if (!ValidIndex(index, "GetBallAmount")) return 0;
  return ballInfos[static_cast<size_t>(index)].ballAmount();
}

bool LevelManager::CanMakeBall(int index) const {
  if (!ValidIndex(index, "CanMakeBall")) return false;
  return ballInfos[static_cast<size_t>(index)].currentAmount() > 0;
}

void LevelManager::OnNewBallActivate(Ball& ball) {
  const bool listed = std::any_of(activeBallList.begin(), activeBallList.end(),
                                  [&](const engine::Ref<Ball>& b) { return b.Get() == &ball; });
  if (!listed) activeBallList.emplace_back(&ball);
}

void LevelManager::OnTapToStart() {
  ResolveSceneLinks(false);
  SetActiveBallPanel(true);
  SetActiveGamePanel(true);
  if (!IsChallenge() && timerPanel) timerPanel->SetActive(false);
}

void LevelManager::SetActiveBallPanel(bool isActive) {
  if (_ballPanel) _ballPanel->gameObject().SetActive(isActive);
}

void LevelManager::SetActiveGamePanel(bool isActive) {
  if (gamePanel) gamePanel->gameObject().SetActive(isActive);
}

void LevelManager::ShowTapToStart() {
  ResolveSceneLinks(false);
  if (tapToStartPanel) {
    tapToStartPanel->gameObject().SetActive(true);
  } else {
    engine::Log::Warning("LevelManager: no tap-to-start panel to show");
  }
}

void LevelManager::ResetBallCounts() {
  for (BallInfo& info : ballInfos) info.SetCurrentAmount(info.ballAmount());
}

void LevelManager::Restart() {
  if (isBoomMode || isBoomWait) return;
  Events::OnRestartAction();
  ResetBallCounts();
  Events::OnRefreshBallSpawnerAction();
  if (!IsChallenge()) {
    UserDataManager* user = UserDataManager::Instance();
    const int level = (user ? user->CurrentLevel() : 0) + 1;
    engine::AnalyticsService::Current().LogEvent("replay_level", {{"level", level}});
  }
}

void LevelManager::ShowSettings() {
  MakePopup(popupSettingsTemplate, "settings popup", false);
}

void LevelManager::OnSkinChange() {
  MarketManager* market = MarketManager::Instance();
  const std::shared_ptr<const BallType> type = market ? market->CurrentBall() : nullptr;
  ZintGames::ObjectPooler* pooler = ZintGames::ObjectPooler::Instance();
  if (!type || !pooler) return;
  const ZintGames::ObjectPooler::CopyList copies = pooler->PoolableObjects;
  for (const auto& ref : copies) {
    if (Ball* ball = ref ? dynamic_cast<Ball*>(ref.Get()) : nullptr) {
      ball->SetSkinData(type->SkinDatas);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Winning and the next level

void LevelManager::OnWin() {
  if (IsChallenge()) {
    if (isTimeout) return;
    PauseCountdown();
    SetActiveGamePanel(false);
    SetActiveBallPanel(false);
    MakePopup(popupWinChallengeTemplate, "challenge won popup", true);
    return;
  }
  UserDataManager* user = UserDataManager::Instance();
  if (!user) {
    engine::Log::Error("LevelManager: no player data; the win cannot be stored");
    return;
  }
  // The new level and the chest progress are one win: a kill between two commits would leave
  // the chest a win behind for good.
  engine::PlayerPrefs::Transaction win;
  const int won = user->CurrentLevel();
  if (std::find(rateList.begin(), rateList.end(), won) != rateList.end()) {
    StartCoroutine(RequestReview());
  }
  user->SetCurrentLevel(won + 1);
  SetActiveGamePanel(false);
  if (user->ChessProgress() == 3 && user->CurrentLevel() > 5) {
    PopupBase* chest = MakePopup(popupChessTemplate, "chest popup", true);
    if (chest) chest->OnClose.Add(this, &LevelManager::OnPopupChessClose);
    user->SetChessProgress(user->ChessProgress() + 1);
    if (!chest) OpenWinPopup();
  } else {
    user->SetChessProgress(user->ChessProgress() + 1);
    OpenWinPopup();
  }
  SetActiveBallPanel(false);
}

void LevelManager::OpenWinPopup() {
  if (MakePopup(popupWinTemplate, "win popup", false)) return;
  // The win popup is what leads on to the next level; without one the game goes on by itself.
  Invoke("CleanLevel", 0);
}

void LevelManager::OnPopupChessClose(PopupBase& popupChess) {
  OpenWinPopup();
  popupChess.OnClose.Remove(this, &LevelManager::OnPopupChessClose);
}

void LevelManager::CleanLevel() {
  if (timerPanel) timerPanel->SetActive(false);
  ballInfos.clear();
  activeBallList.clear();
  ZintGames::ObjectPooler::CleanPooler();
  if (_ballPanel) _ballPanel->Clean();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->CreateLevel();

  UserDataManager* user = UserDataManager::Instance();
  if (user && user->ChessProgress() == 1 && user->CurrentLevel() > 4) {
    MarketManager* market = MarketManager::Instance();
    const std::shared_ptr<const BallType> video = market ? market->GetVideoBall() : nullptr;
    if (video) {
      PopupBase* offer =
          MakePopup(popupSkinUnlockedTemplate, "skin-unlocked popup", true, [&](PopupBase& p) {
            if (SetupSkinUnlockedPopup) SetupSkinUnlockedPopup(p, *video);
            p.OnClose.Add(this, &LevelManager::SetTapToStartActive);
          });
      if (offer) return;
    }
  }
  if (!OpenPlayChallengePopup()) ShowTapToStart();
}

void LevelManager::SetTapToStartActive(PopupBase& popupBase) {
  if (!OpenPlayChallengePopup()) ShowTapToStart();
  popupBase.OnClose.Remove(this, &LevelManager::SetTapToStartActive);
}

PopupBase* LevelManager::MakePopup(const engine::TemplateRef& popupTemplate, const char* what,
                                   bool init, const std::function<void(PopupBase&)>& setup) {
  if (!popupTemplate) {
    engine::Log::Warning(std::string("LevelManager: no ") + what + " template; skipped");
    return nullptr;
  }
  engine::GameObject& made = engine::Instantiate(*popupTemplate);
  PopupBase* popup = made.GetComponent<PopupBase>();
  if (!popup) {
    engine::Log::Error("LevelManager: the " + std::string(what) + " template '" +
                       popupTemplate.name() + "' has no popup component; skipped");
    engine::Destroy(made);
    return nullptr;
  }
  if (setup) setup(*popup);
  if (init) {
    if (auto initFn = engine::TypeRegistry::Global().FindMethod(*popup, "Init")) initFn(*popup);
  }
  auto* manager = ZintGames::Popup::PopupManager::Instance();
  if (!manager) {
    engine::Log::Error(std::string("LevelManager: no popup manager to show the ") + what);
    engine::Destroy(made);
    return nullptr;
  }
  manager->Show(*popup, 0, false);
  return popup;
}

// ---------------------------------------------------------------------------------------------
// Routines

engine::Routine LevelManager::Delay(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  if (action) action();
}

engine::Routine LevelManager::RequestReview() {
  if (!_reviewManager) _reviewManager = std::make_unique<engine::ReviewManager>();
  // The waits see the operations through plain pointers: the frame keeps them alive, and a
  // wait condition that owns a shared pointer is destroyed twice by this compiler.
  const auto request = _reviewManager->RequestReviewFlow();
  const engine::ReviewRequestOperation* asked = request.get();
  co_await engine::WaitUntil{[asked] { return asked->isDone; }};
  if (!asked->error.empty()) co_return;
  _playReviewInfo = asked->result;
  const auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
  const engine::ReviewLaunchOperation* launched = launch.get();
  co_await engine::WaitUntil{[launched] { return launched->isDone; }};
  _playReviewInfo.reset();
}

// ---------------------------------------------------------------------------------------------
// Boom and shake

bool LevelManager::BoomButtonClick() {
  if (!CheckHasActiveBall()) return false;
  isBoomMode = true;
  SetActiveBallPanel(false);
  if (boomInstruction) {
    engine::Transform& t = boomInstruction->transform();
    // Each boom breathes from the hint's authored size, not from where the last one stopped.
    if (!boomInstructionScale) boomInstructionScale = t.localScale();
    t.SetLocalScale(*boomInstructionScale);
    boomInstruction->SetActive(true);
    engine::NamedTweenArgs args;
    args.amount = engine::Vector3(1.1f);
    args.easetype = engine::EaseType::Linear;
    args.looptype = engine::LoopType::PingPong;
    args.time = 0.5f;
    engine::NamedTween::ScaleBy(*boomInstruction, args);
  }
  return true;
}

void LevelManager::OnBoomSelected(engine::Vector3 position) {
  if (boomInstruction) {
    engine::NamedTween::Stop(*boomInstruction);
    boomInstruction->SetActive(false);
  }
  if (!boomTemplate) {
    engine::Log::Warning("LevelManager: no boom template; skipped");
    return;
  }
  engine::GameObject& bomb = engine::Instantiate(*boomTemplate);
  bomb.transform().SetPosition(position);
  bomb.transform().SetRotation(engine::EulerToQuat(engine::Vector3(0)));
}

void LevelManager::ShakeButtonClick() {
  if (LevelCreator* creator = LevelCreator::Instance()) creator->ShakePod();
}

// ---------------------------------------------------------------------------------------------
// Timed challenges

void LevelManager::RebuildLevel() {
  if (_ballPanel) _ballPanel->Clean();
  ballInfos.clear();
  activeBallList.clear();
  ZintGames::ObjectPooler::CleanPooler();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->CreateLevel();
}

void LevelManager::PlayChallenge() {
  const ChallengeHooks& hooks = Challenges();
  if (!hooks.currentLevel || !hooks.currentLevel()) {
    engine::Log::Error("LevelManager: there is no current challenge to play");
    return;
  }
  if (tapToStartPanel && tapToStartPanel->gameObject().activeSelf()) {
    tapToStartPanel->gameObject().SetActive(false);
  }
  if (hooks.markCurrentFailed) hooks.markCurrentFailed();
  const float time = hooks.currentTime ? hooks.currentTime() : 0.0f;
  if (timerPanel) timerPanel->SetActive(true);
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(time)));
  if (waitPanel) waitPanel->SetActive(true);
  if (waitText) waitText->SetText("3");

  leadInShown = -1;
  auto leadIn = Value(3, 3, 0, [this](float v) {
    if (!waitText) return;
    if (v <= 0) {
      waitText->SetText("START");
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == leadInShown) return;
    leadInShown = n;
    waitText->SetText(std::to_string(n));
  });
  leadIn->OnComplete([this] {
    StartCoroutine(Delay(1, [this] {
      if (waitPanel) waitPanel->SetActive(false);
      StartCountdown();
    }));
  });

  SetIsChallenge(true);
  CancelInvoke("CheckValid");
  RebuildLevel();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->FadeBackground();
}

void LevelManager::StartCountdown() {
  const ChallengeHooks& hooks = Challenges();
  const float t = hooks.currentTime ? hooks.currentTime() : 0.0f;
  score = -1;
  isTimeout = false;
  preval = -1;
  // A fresh countdown replaces one still running, which must not time out the new attempt.
  if (countdownTween) countdownTween->Kill();
  countdownTween = Value(t, t, 0, [this](float v) {
    if (v <= 0) {
      score = 0;
      if (timeText) timeText->SetText("0");
      return;
    }
    const int n = static_cast<int>(v) + 1;
    if (n == preval) return;
    preval = n;
    if (timeText) timeText->SetText(std::to_string(n));
    score = n;
  });
  countdownTween->OnComplete([this] {
    isTimeout = true;
    MakePopup(popupFailedChallengeTemplate, "challenge failed popup", false);
  });
}

void LevelManager::PauseCountdown() {
  if (countdownTween) countdownTween->Pause();
}

void LevelManager::ContinueCountdown() {
  if (countdownTween) countdownTween->Play();
}

void LevelManager::OnRestartChallenge() {
  if (isBoomMode || isBoomWait) return;
  Events::OnRestartAction();
  ResetBallCounts();
  Events::OnRefreshBallSpawnerAction();
  StartCountdown();
}

void LevelManager::GiveUpChallenge() {
  SetIsChallenge(false);
  CancelInvoke("CheckValid");
  RebuildLevel();
}

bool LevelManager::OpenPlayChallengePopup() {
  const ChallengeHooks& hooks = Challenges();
  return hooks.openPlayChallengePopup ? hooks.openPlayChallengePopup(*this) : false;
}
