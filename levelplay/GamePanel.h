#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

// The in-level HUD: the level label in normal play, the boom button outside challenges, and the
// way from its buttons to the managers they work. Its buttons take no presses while a popup is
// on screen (the win check included): one thing at a time.
class GamePanel : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("levelText", &GamePanel::levelText);
    f.Field("boomButton", &GamePanel::boomButton);
    f.Field("challengesButton", &GamePanel::challengesButton);
    f.Field("levelsButton", &GamePanel::levelsButton);
    f.Method("Restart", &GamePanel::Restart);
    f.Method("ShowSettings", &GamePanel::ShowSettings);
    f.Method("OpenMarket", &GamePanel::OpenMarket);
  }

  // The HUD's restart and settings buttons: the level controller lives outside the HUD's
  // template, so its buttons reach it through the panel.
  void Restart();
  void ShowSettings();
  // The market button: the market manager sits in the managers' scene, out of the HUD's reach.
  void OpenMarket();

  engine::Label* LevelText() const { return levelText.Get(); }
  // Whether the HUD's buttons take presses now.
  bool ButtonsLive() const;
  engine::GameObject* BoomButton() const { return boomButton.Get(); }
  void SetBoomButton(engine::GameObject* button) { boomButton = button; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void OnModeChange();
  void ShowLevelNumber();
  void OnPopupsChanged();

  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::GameObject> boomButton;
  engine::Ref<engine::GameObject> challengesButton;
  engine::Ref<engine::GameObject> levelsButton;
  // Gates every button of the HUD at once; made on the panel when its template has none.
  engine::Ref<engine::CanvasGroup> gate;
  bool isRegister = false;
  bool isPopupsRegistered = false;
};
