#pragma once
#include <optional>

#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class AdButton;
namespace engine {
class Image;
}

// The answer to a lost try: when every count is spent and a ball has stuck out above the line
// for two seconds (LevelManager::IsOutOfBalls), a card over the pile says "OUT OF BALLS" and
// offers the ways on: RESTART, which pulses, and the HUD's own shake and boom, free or by video
// as their buttons are (its tool buttons press those and show their looks). It sits in the HUD,
// so it goes with it and takes no press while a popup is open; it steps aside for popups and
// for a boom, and goes as soon as the try moves on (a ball out with its count back, the pile
// settled below the line, a shake, a restart). It takes nothing else: the pod, the spawners and
// the HUD's buttons stay as reachable as they were.
class OutOfBallsPanel : public ZintBehaviour {
 public:
  static constexpr const char* kMirrorTools = "MirrorTools";

  // What a tool button of the card shows of its HUD button.
  struct ToolLook {
    engine::Ref<engine::Image> face;
    engine::Ref<engine::GameObject> ready;
    engine::Ref<engine::GameObject> video;
    engine::Ref<engine::GameObject> noVideo;
    engine::Ref<engine::GameObject> caption;

    template <class F>
    static void Fields(F& f) {
      f.Field("face", &ToolLook::face);
      f.Field("ready", &ToolLook::ready);
      f.Field("video", &ToolLook::video);
      f.Field("noVideo", &ToolLook::noVideo);
      f.Field("caption", &ToolLook::caption);
    }
  };

  // The card itself, shown and hidden; the component's own object stays on with the HUD.
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::GameObject> restartButton;
  engine::Ref<engine::GameObject> shakeButton;
  engine::Ref<engine::GameObject> boomButton;
  ToolLook shakeLook;
  ToolLook boomLook;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("card", &OutOfBallsPanel::card);
    f.Field("restartButton", &OutOfBallsPanel::restartButton);
    f.Field("shakeButton", &OutOfBallsPanel::shakeButton);
    f.Field("boomButton", &OutOfBallsPanel::boomButton);
    f.Field("shakeLook", &OutOfBallsPanel::shakeLook);
    f.Field("boomLook", &OutOfBallsPanel::boomLook);
    f.Method("Restart", &OutOfBallsPanel::Restart);
    f.Method("Shake", &OutOfBallsPanel::Shake);
    f.Method("Boom", &OutOfBallsPanel::Boom);
    f.Method(kMirrorTools, &OutOfBallsPanel::MirrorTools);
  }

  // The card's buttons.
  void Restart();
  void Shake();
  void Boom();
  // Copies the HUD tool buttons' looks onto the card's.
  void MirrorTools();

  bool Showing() const { return card && card->activeSelf(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Whether the card belongs on screen now.
  bool Wanted() const;
  void SetShowing(bool show);
  void FindTools();
  static void Mirror(const AdButton* from, const ToolLook& to);
  void StartPulse();
  void StopPulse();

  engine::Ref<AdButton> hudShake_;
  engine::Ref<AdButton> hudBoom_;
  std::optional<engine::Vector3> restartScale_;
  bool pulsing_ = false;
};
