#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BotFinger.h"
#include "platform/Math.h"

namespace engine {
class Engine;
}
class LevelManager;
class PopupChess;
class PopupWin;

// A bot that plays levels through the same input path as a player: it taps the start panel,
// taps the spawner buttons (largest balls first), shakes the pod when a try is stuck and the
// shake is free or a video can pay for it, presses restart when it stays stuck, and goes through
// the popups after a win. A level ends for the bot when its win popup has closed, that is when
// the win's coins have landed. Each level's outcome is printed as it ends (unless `printLevels`
// is false) with every payment of the level and the balance after it, and not kept, so a bot
// may play for as long as it likes. A challenge offered between levels is played (or put off)
// as the choices say; it does not count as a level, and its outcome gets a line of its own.
class Autoplay {
 public:
  struct Choices {
    // The ad network plays every video to the end: the bot takes the triple reward each win.
    bool watchAds = false;
    // Skin offers are taken (for a video) rather than closed.
    bool acceptOffers = false;
    // Offered challenges are played rather than put off for later.
    bool playChallenges = false;
  };

  explicit Autoplay(int levels, bool printLevels = true);
  Autoplay(int levels, Choices choices, bool printLevels = true);

  enum class Status { Running, Done };
  // Called before every frame.
  Status BeforeFrame(engine::Engine& engine);
  bool allWon() const { return won_ == levels_; }
  // Levels played to the end so far.
  int played() const { return played_; }

 private:
  enum class Phase { WaitForStart, Settle, Drop, WaitForWin, AfterWin };

  bool TapObject(engine::Engine& engine, const engine::Vector2& at);
  void StartTry(engine::Engine& engine);
  void Finish(engine::Engine& engine, bool won);
  bool NextDrop(engine::Engine& engine);
  // A stuck try: the shake, when its use is free or a video is ready to pay for it.
  bool TryShake(engine::Engine& engine);
  // Leads through the popups after a win as a player would: the chests with their keys (and
  // three more for a video), then the way out, the next or triple button, the skin offer, and
  // the moment of a skin won (left for later where it may be).
  // True while a popup is open.
  bool PassPopups(engine::Engine& engine);
  bool PassChest(engine::Engine& engine, PopupChess& chest);
  bool PassWin(engine::Engine& engine, PopupWin& win);
  // The drops of a try and what the bot does when it is stuck, in a level or a challenge.
  void PlayTry(engine::Engine& engine, LevelManager* level);
  // A challenge from its lead-in to the popup that ends it; false when the frame is left to
  // the drops of the try.
  bool ChallengeStep(engine::Engine& engine, LevelManager& level);
  void NoteChallenge(bool won, int secondsLeft, const std::string& reward);
  // Notes what the balance gained since the last look, and what each newly opened chest held.
  void WatchPayments(engine::Engine& engine);
  void NotePayment(const std::string& what, int64_t balance);

  int levels_;
  Choices choices_;
  bool printLevels_;
  // Set by the win check through the events hub.
  std::shared_ptr<bool> finished_;
  int played_ = 0;
  int won_ = 0;
  int attempts_ = 0;
  int levelNumber_ = 0;
  double levelStart_ = 0;
  double phaseStart_ = 0;
  double nextAction_ = 0;
  Phase phase_ = Phase::WaitForStart;
  BotFinger finger_;
  // The last level was lost: the next one to play is the same level again.
  bool replayLost_ = false;
  bool shakenThisTry_ = false;
  bool shakeVideoThisTry_ = false;

  // The challenge being played: its id, and whether its ending popup has been seen.
  bool inChallenge_ = false;
  int challengeId_ = -1;
  bool challengeEnded_ = false;

  // The popups of the current win.
  bool sawWinPopup_ = false;
  bool askedForKeys_ = false;
  bool pressedTriple_ = false;
  double winButtonSince_ = -1;
  int64_t balance_ = 0;
  int chestOpenings_ = 0;
  std::vector<bool> chestOpen_;
  std::vector<std::string> payments_;
};
