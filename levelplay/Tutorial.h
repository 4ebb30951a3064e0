#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class AdButton;
class Ball;
class BallSpawner;
class OutOfBallsPanel;
namespace engine {
class Label;
class RectTransform;
}  // namespace engine

// Teaches without words, over the HUD and under the popups. On level 1 a hand taps the first
// spawner until the first ball is dropped, then points at the line ("KEEP EVERY BALL BELOW THE
// LINE") until that ball has landed. The first time the boom and the shake are there to be
// used, a one-line tip says what each does while the hand taps its button, once per player
// (stored); the first boom's wait for a ball has the hand on a ball. Only one of these shows at
// a time, and none while a popup, the out-of-balls card or the win check has the screen.
// Nothing of it takes a tap, draws a random number or moves anything but itself: play goes
// exactly as it would without it.
class Tutorial : public ZintBehaviour {
 public:
  // The stored flags: 1 once the tip has been shown to its end, or the ball chosen.
  static constexpr const char* kBoomTipKey = "TutorialBoomTip";
  static constexpr const char* kShakeTipKey = "TutorialShakeTip";
  static constexpr const char* kBoomBallKey = "TutorialBoomBall";
  // How long a tip stays when its button is not pressed, in seconds of play.
  static constexpr float kTipSeconds = 6;
  // The line's lesson lasts at least this long, and at most the second figure.
  static constexpr float kLineMinSeconds = 1.5f;
  static constexpr float kLineMaxSeconds = 6;

  enum class Step { None, DropBall, WatchLine, BoomTip, ShakeTip, BoomBall };

  // The hand, its fingertip at its pivot.
  engine::Ref<engine::RectTransform> hand;
  // The line's caption, placed just under the line, where the pod is still empty.
  engine::Ref<engine::RectTransform> lineCaption;
  engine::Ref<engine::GameObject> boomTip;
  engine::Ref<engine::GameObject> shakeTip;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("hand", &Tutorial::hand);
    f.Field("lineCaption", &Tutorial::lineCaption);
    f.Field("boomTip", &Tutorial::boomTip);
    f.Field("shakeTip", &Tutorial::shakeTip);
  }

  // What is being taught now (None when nothing shows).
  Step Showing() const { return shown_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnTapToStart();
  void OnBallSpawn(Ball& ball);
  void OnBoomSelected(engine::Vector3 position);
  // The step due now, if the screen is free for it.
  Step Due();
  bool ScreenFree() const;
  bool ToolUsable(const AdButton* button, bool needsBall) const;
  // Whether the tip for `button` is still to be shown; a tool used before its tip came needs
  // none, and is marked so.
  bool TipPending(const AdButton* button, const char* key, bool& done);
  void Show(Step step);
  // Places the hand for the step, `age` seconds into it.
  void Place(Step step);
  void TapAt(const engine::Vector2& screen);
  void PointLeftAt(const engine::Vector2& screen);
  void FindTools();
  // The first spawner button on show, where the first ball is dropped.
  static BallSpawner* FirstSpawner();
  bool LineLanded() const;
  // The highest ball in play: the one most likely in the way.
  Ball* TopBall() const;
  // The stored flags, read once: the frame loop asks every frame.
  void Store(const char* key, bool& flag);
  float UnitInPixels() const;

  engine::Ref<AdButton> boomButton_;
  engine::Ref<AdButton> shakeButton_;
  engine::Ref<OutOfBallsPanel> card_;
  // Level 1's steps, from its start: dropping the first ball, then watching it land.
  Step levelStep_ = Step::None;
  engine::Ref<Ball> firstBall_;
  float lineAge_ = 0;
  float tipAge_ = 0;
  float age_ = 0;
  Step shown_ = Step::None;
  bool boomTipDone_ = false;
  bool shakeTipDone_ = false;
  bool boomBallDone_ = false;
  bool subscribed_ = false;
};
