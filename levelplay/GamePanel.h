#pragma once
#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {
class Label;
}

// The in-level HUD: the level label in normal play, the boom button outside challenges.
class GamePanel : public ZintBehaviour {
 public:
  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("levelText", &GamePanel::levelText);
    f.Field("boomButton", &GamePanel::boomButton);
    f.Method("Restart", &GamePanel::Restart);
    f.Method("ShowSettings", &GamePanel::ShowSettings);
  }

  // The HUD's restart and settings buttons: the level controller lives outside the HUD's
  // template, so its buttons reach it through the panel.
  void Restart();
  void ShowSettings();

  engine::Label* LevelText() const { return levelText.Get(); }
  engine::GameObject* BoomButton() const { return boomButton.Get(); }
  void SetBoomButton(engine::GameObject* button) { boomButton = button; }

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void OnModeChange();

  engine::Ref<engine::Label> levelText;
  engine::Ref<engine::GameObject> boomButton;
  bool isRegister = false;
};
