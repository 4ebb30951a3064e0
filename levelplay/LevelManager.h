#pragma once
// The path of one level, and where each step is done:
//  1. Data. A level table (data/levels/*.json: the pod template, the ball kinds with their counts,
//     the limit line) is listed in data/levellists/Start.json or Loop.json; the stored
//     `CurrentLevel` picks it, start list first, then the loop list in rotation
//     (LevelCreator::LevelTableFor). A challenge brings its own table.
//  2. Creation. LevelCreator::CreateLevel replaces the pod, draws the colours, fills the ball pool
//     and calls InitLevel, which makes the spawner buttons and starts the repeating timer
//     "CheckValid". The tap-to-start panel waits; its tap raises Events::TapToStart and play
//     begins.
//  3. Spawn. A spawner button (BallSpawner) takes a ball of its key from the pool and spends one
//     of its count (OnDecreaseBallAmount); the ball raises Events::OnBallSpawn and is listed here
//     (OnNewBallActivate). A ball that falls onto the floor raises Events::OnBallSelected and its
//     spawner gets the count back.
//  4. Line check. CheckValid, every 0.1 s (LevelManagerCounts.cpp), colours the line; when every
//     listed ball lies at or below it and every count is spent, it stops itself and opens the win
//     check popup, once no other popup is on screen.
//  5. Win check. PopupWinCheck fills for one second; a ball falling out meanwhile aborts it and
//     restarts the check (ContinueCheckValid); a full fill raises Events::OnFinishCheck.
//  6. Stored progress. OnWin (LevelManagerWin.cpp) advances `CurrentLevel` and `ChessProgress` in
//     the player data, each written to the store at once, and opens the chest and win popups.
//  7. Next level. The end of the win popup calls CleanLevel (the controller calls it itself when
//     the game has no win popup), which empties the level, builds the next one (back to 2) and
//     then offers a skin, a new challenge or the tap-to-start panel.
// The controller owns three helpers and forwards to them: LevelTools (the boom and shake tools),
// ChallengeClock (a challenge's lead-in and countdown) and LevelHudLinks (the references that sit
// in other scene files, and showing and hiding the panels). Entering, retrying and giving up a
// challenge are in LevelManagerChallenge.cpp, the tools' button calls in LevelManagerTools.cpp,
// won levels played again from the level select in LevelManagerReplay.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MonoSingleton.h"
#include "levelplay/ChallengeClock.h"
#include "levelplay/LevelHudLinks.h"
#include "levelplay/LevelTable.h"
#include "levelplay/LevelTools.h"
#include "platform/Action.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/PerEngine.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/services/ReviewService.h"
#include "platform/tween/Tween.h"

class Ball;
class BallPanel;
class BallType;
class GamePanel;
class LineChecker;
class TapToStartPanel;
namespace engine {
class Button;
class Label;
}  // namespace engine
namespace ZintGames::Popup {
class PopupBase;
}

// Runs the built level: the ball counts, the balls in play, the check ten times a second that
// every ball lies below the limit line, and the level flow from the solved pod to the next
// level (win check, win, chest and win popups, clean-up, offers). It also restarts the level,
// re-skins the pooled balls, holds the boom tool's state and plays timed challenges.
class LevelManager : public ZintGames::MonoSingleton<LevelManager> {
 public:
  // The counts of one ball kind of the level.
  class BallInfo {
   public:
    explicit BallInfo(int amount) : _ballAmount(amount), _currentAmount(amount) {}
    int ballAmount() const { return _ballAmount; }
    void SetBallAmount(int value) { _ballAmount = value; }
    int currentAmount() const { return _currentAmount; }
    void SetCurrentAmount(int value) { _currentAmount = value; }

   private:
    int _ballAmount;
    int _currentAmount;
  };

  // What challenge play needs of the challenge catalogue, which is built on level play: the
  // game's wiring fills these in for the running engine from the challenge library. Unset, no
  // challenge can be played and none is offered.
  struct ChallengeHooks {
    // The current challenge's level table; null when there is none.
    std::function<const LevelTable*()> currentLevel;
    // The current challenge's time in seconds.
    std::function<float()> currentTime;
    // Writes Failed to the current challenge's state (kept when it has passed).
    std::function<void()> markCurrentFailed;
    // Offers a newly unlocked challenge (sets it current, opens the play-challenge popup whose
    // close shows the tap-to-start panel); false when there is none.
    std::function<bool(LevelManager&)> openPlayChallengePopup;
    // Opens the challenge won popup again for a challenge passed whose reward was not claimed
    // before the game ended (or pays that reward at once when the popup cannot be shown);
    // false when no popup was opened.
    std::function<bool(LevelManager&)> resumePendingClaim;
    // Opens the challenge list (the HUD's challenges button).
    std::function<void()> openChallengeList;
    // Opens the pause popup of the challenge being played (the HUD's pause button).
    std::function<void()> openPausePopup;
  };
  static ChallengeHooks& Challenges();

  // Fills the skin-unlocked popup made from its template with the offered ball type (its
  // `details` and `BallIcon`); the game's wiring sets it, for the running engine, from the
  // library that defines that popup.
  struct SkinUnlockedPopupHook {
    std::function<void(ZintGames::Popup::PopupBase&, const BallType&)> setup;
  };
  static constexpr engine::PerEngineField<&SkinUnlockedPopupHook::setup> SetupSkinUnlockedPopup{};

  // Where references live that sit in another scene file than the controller (a reference in
  // data reaches only its own file): object paths in the loaded scenes, looked up when a level
  // is built.
  using SceneLinks = LevelHudLinks::Paths;

  // The names under which the engine calls the controller's methods: its named timers and the
  // scene's button bindings. Each is its method's own name, so searching for one finds the other.
  static constexpr const char* kCheckValid = "CheckValid";  // repeating timer, every 0.1 s
  static constexpr const char* kCleanLevel = "CleanLevel";  // next level when there is no win popup
  static constexpr const char* kResumePendingRewards = "ResumePendingRewards";  // at a start
  static constexpr const char* kRestart = "Restart";
  static constexpr const char* kShowSettings = "ShowSettings";
  static constexpr const char* kShakeButtonClick = "ShakeButtonClick";

  engine::Ref<LineChecker> lineChecker;
  std::vector<BallInfo> ballInfos;
  engine::TemplateRef popupSettingsTemplate;
  engine::TemplateRef popupWinCheckTemplate;
  engine::TemplateRef popupChessTemplate;
  engine::TemplateRef popupPlayChallengeTemplate;
  engine::TemplateRef popupWinTemplate;
  engine::TemplateRef popupSkinUnlockedTemplate;
  engine::TemplateRef popupWinChallengeTemplate;
  engine::TemplateRef popupFailedChallengeTemplate;
  // The end of a won level played again.
  engine::TemplateRef popupReplayWinTemplate;
  engine::Ref<TapToStartPanel> tapToStartPanel;
  engine::Ref<GamePanel> gamePanel;
  engine::TemplateRef boomTemplate;
  engine::Ref<engine::GameObject> boomInstruction;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> boomButton;
  engine::Ref<engine::GameObject> waitPanel;
  engine::Ref<engine::Label> waitText;
  engine::Ref<engine::GameObject> timerPanel;
  engine::Ref<engine::Label> timeText;
  bool isBoomMode = false;
  bool isBoomWait = false;
  // Told after every write of IsChallenge.
  engine::Action<> OnModeChange;
  // Told when a boom ends without its blast (a second press of its button, or the level left
  // while the boom waited for a ball or counted down); `ballChosen` says whether a ball had
  // been tapped. The boom button gives the use back for a boom that never chose its ball.
  engine::Action<bool> OnBoomCancelled;
  // Told of every whole second the challenge countdown shows, down to 0 when the time is up.
  engine::Action<int> OnCountdownSecond;
  int32_t score = 0;
  SceneLinks sceneLinks;

  template <class F>
  static void Fields(F& f) {
    ZintGames::MonoSingleton<LevelManager>::Fields(f);
    f.Field("lineChecker", &LevelManager::lineChecker);
    f.Field("_ballPanel", &LevelManager::_ballPanel);
    f.Field("popupSettingsTemplate", &LevelManager::popupSettingsTemplate);
    f.Field("popupWinCheckTemplate", &LevelManager::popupWinCheckTemplate);
    f.Field("popupChessTemplate", &LevelManager::popupChessTemplate);
    f.Field("popupPlayChallengeTemplate", &LevelManager::popupPlayChallengeTemplate);
    f.Field("popupWinTemplate", &LevelManager::popupWinTemplate);
    f.Field("popupSkinUnlockedTemplate", &LevelManager::popupSkinUnlockedTemplate);
    f.Field("popupWinChallengeTemplate", &LevelManager::popupWinChallengeTemplate);
    f.Field("popupFailedChallengeTemplate", &LevelManager::popupFailedChallengeTemplate);
    f.Field("popupReplayWinTemplate", &LevelManager::popupReplayWinTemplate);
    f.Field("tapToStartPanel", &LevelManager::tapToStartPanel);
    f.Field("gamePanel", &LevelManager::gamePanel);
    f.Field("boomTemplate", &LevelManager::boomTemplate);
    f.Field("boomInstruction", &LevelManager::boomInstruction);
    f.Field("restartButton", &LevelManager::restartButton);
    f.Field("boomButton", &LevelManager::boomButton);
    f.Field("waitPanel", &LevelManager::waitPanel);
    f.Field("waitText", &LevelManager::waitText);
    f.Field("timerPanel", &LevelManager::timerPanel);
    f.Field("timeText", &LevelManager::timeText);
    f.Field("sceneLinks", &LevelManager::sceneLinks);
    f.Method(kCheckValid, &LevelManager::CheckValid);
    f.Method(kRestart, &LevelManager::Restart);
    f.Method(kShowSettings, &LevelManager::ShowSettings);
    f.Method(kShakeButtonClick, &LevelManager::ShakeButtonClick);
    f.Method(kCleanLevel, &LevelManager::CleanLevel);
    f.Method(kResumePendingRewards, &LevelManager::ResumePendingRewards);
  }

  bool IsChallenge() const { return isChallenge; }
  void SetIsChallenge(bool value);
  // The level in normal play, counted from 0: a won level played again, or the stored one.
  int PlayedLevel() const;

  // Playing won levels again. The stored progress, the chest's and every reward stay as they
  // are: a replay pays nothing and is not stored (a start after a kill is back on the stored
  // level).
  bool IsReplay() const { return replayLevel.has_value(); }
  // Builds `level` (from 0) and waits on its start panel: a won level is replayed, the next one
  // (the stored level) is simply played. Anything else, or a challenge in play, is refused.
  void ReplayLevel(int level);
  // Back from a replay to the stored level, on its start panel.
  void EndReplay();

  // Level play.
  void InitLevel(const std::vector<LevelTable::BallItem>& ballItems);
  void ContinueCheckValid();
  bool CheckHasActiveBall() const;
  void OnDecreaseBallAmount(int index);
  void OnIncreaseBallAmount(int index);
  int GetCurrentBallAmount(int index) const;
  int GetBallAmount(int index) const;
  bool CanMakeBall(int index) const;
  void Restart();
  void ShowSettings();
  void CleanLevel();
  void SetActiveBallPanel(bool isActive);
  void SetActiveGamePanel(bool isActive);

  // Boom and shake tools.
  bool BoomButtonClick();
  void OnBoomSelected(engine::Vector3 position);
  void ShakeButtonClick();
  // Ends a boom that has not blasted yet: the hint and the bomb go and the ball panel comes
  // back. Nothing when no boom runs.
  void CancelBoom();
  // The level is in play and free for a tool: its check runs (no win check, not won), no
  // challenge has timed out and no boom runs.
  bool CanUseTools() const;

  // Every count spent and a ball stuck out above the line through this many checks in a row
  // (two seconds, a boom's own time not counted): the try is lost unless a tool or a restart
  // moves it on.
  static constexpr int kOutOfBallsChecks = 20;
  // A ball that falls out gives its count back at once, and the try is on again.
  bool IsOutOfBalls() const { return stuckChecks >= kOutOfBallsChecks && CheckBallAmount(); }

  // Timed challenges. The countdown runs only while nothing holds it: a tool's press or video
  // (PauseCountdown until ContinueCountdown), the win check, and any popup on screen.
  void PlayChallenge();
  void PauseCountdown();
  void ContinueCountdown();
  void OnRestartChallenge();
  void GiveUpChallenge();
  bool OpenPlayChallengePopup();

  // Shows the tap-to-start panel (after a level is built and no offer is pending).
  void ShowTapToStart();
  // The chest rule: a normal level won with the chest progress at 3 opens the chest popup when
  // the level reached is above 5.
  static bool ChestDueAt(int progressBefore, int levelAfter);
  // The number of the level whose win opens the next chest, for a player whose last win
  // reached `level` (the stored level after it) with the chest progress `progress` (0 to 3).
  static int NextChestLevel(int level, int progress);
  // Whether any popup is on screen (the win check included).
  static bool AnyPopupOpen();
  // At a start, after the first level is built: the rewards that the last run ended before
  // paying (PendingRewards) are offered again, the chest popup with the keys that were left,
  // the win popup of the level won, or the claim of a challenge passed. A win reward that
  // cannot be shown for its level any more is paid at once, with a log line.
  void ResumePendingRewards();

  BallPanel* ballPanel() const { return _ballPanel.Get(); }
  // Every ball that has entered play during the level, without duplicates.
  const std::vector<engine::Ref<Ball>>& ActiveBallList() const { return activeBallList; }
  const std::vector<int32_t>& RateList() const { return rateList; }
  bool IsTimeout() const { return clock_.IsTimeout(); }
  const engine::TweenHandle& CountdownTween() const { return clock_.CountdownTween(); }
  const engine::TweenHandle& LeadInTween() const { return clock_.LeadInTween(); }
  // Whether a review flow has been asked for and not yet launched to its end.
  bool IsReviewPending() const { return _playReviewInfo.has_value(); }

  bool WantsFrameUpdates() const override { return false; }

 protected:
  void OnEnable() override;

  void CheckValid();
  bool CheckBalls() const;
  bool CheckBallAmount() const;
  void OnNewBallActivate(Ball& ball);
  void OnTapToStart();
  void OnWin();
  void OnPopupChessClose(ZintGames::Popup::PopupBase& popupChess);
  void SetTapToStartActive(ZintGames::Popup::PopupBase& popupBase);
  void OnSkinChange();

  bool isChallenge = false;

 private:
  engine::Routine RequestReview();
  void OnPopupsChanged();
  // The current challenge's time in seconds (0 without one).
  static float ChallengeSeconds();
  void OnChallengeTimeUp();
  static void ShakePod();
  // Ends the challenge attempt in progress, if any: its lead-in, countdown and holds stop and
  // its panels go. Every level build does it first.
  void EndAttempt();
  // (Re)starts the repeating "CheckValid", first run in this frame's timer step.
  void StartCheckValid();
  // One check's verdict on being out of balls; the first time a try gets there it is reported.
  void NoteStuck(bool stuck);
  // A new try (a level built, a restart): nothing stuck, nothing reported yet.
  void StartTry();
  // Ends a boom, sends every ball in play back to the pool and every count back to full, as
  // both restarts do.
  void ResetPlay();
  // Stops the check and empties the level's counts, balls, pool and spawners, then builds the
  // level that is due (the next one, a challenge's or the normal one after a challenge).
  void RebuildLevel();
  // The win popup, or straight on to the next level when the game has none.
  void OpenWinPopup();
  // Pays the pending win reward (the coins chosen, or the plain reward) without its popup,
  // saying why in the log.
  void PayPendingWinWithoutPopup(const std::string& why);
  // What lies under the popups of a win stays hidden: the start panel, the HUD, the spawners.
  void HidePlayUnderPopups();
  void SubscribeMarket();
  void SubscribePopups();
  bool ValidIndex(int index, const char* operation) const;

  engine::Ref<BallPanel> _ballPanel;
  std::vector<engine::Ref<Ball>> activeBallList;
  std::vector<int32_t> rateList;
  std::unique_ptr<engine::ReviewManager> _reviewManager;
  std::optional<engine::ReviewInfo> _playReviewInfo;
  // Checks in a row that found every count spent and a ball above the line.
  int32_t stuckChecks = 0;
  // This try's "level_fail" has been sent.
  bool failReported = false;
  // The won level being played again, from 0.
  std::optional<int32_t> replayLevel;
  bool isRegistered = false;
  bool isMarketSubscribed = false;
  bool isPopupsSubscribed = false;
  mutable bool lineMissingReported = false;

  // The helpers, declared after every field they are handed.
  LevelHudLinks hud_{{lineChecker, _ballPanel, tapToStartPanel, gamePanel, boomInstruction,
                      restartButton, boomButton, waitPanel, waitText, timerPanel, timeText},
                     sceneLinks};
  ChallengeClock clock_{*this,
                        {waitPanel, waitText, timerPanel, timeText},
                        score,
                        OnCountdownSecond,
                        {&LevelManager::ChallengeSeconds, &LevelManager::AnyPopupOpen,
                         [this] { OnChallengeTimeUp(); }}};
  LevelTools tools_{{isBoomMode, isBoomWait, boomTemplate, boomInstruction, OnBoomCancelled},
                    hud_,
                    clock_,
                    {[this] { return IsChallenge(); }, [this] { return CheckHasActiveBall(); },
                     [this] { return IsInvoking(kCheckValid); }, &LevelManager::ShakePod}};
};
