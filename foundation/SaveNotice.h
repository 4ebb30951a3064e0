#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/SaveFile.h"
#include "platform/ui/Label.h"

// A small banner over the HUD, under its top rows and under any popup, shown while the player's
// progress cannot reach the save file (read-only, locked by another program, disk full, ...) or
// while the game is played without a save file that could not be read. The game plays on with
// its progress in memory; the banner goes once the store has written everything. A damaged
// save that was moved aside is told once, for a few seconds.
class SaveNotice : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    f.Field("panel", &SaveNotice::panel);
    f.Field("title", &SaveNotice::title);
    f.Field("reason", &SaveNotice::reason);
  }

  engine::GameObject* Panel() const { return panel.Get(); }

  static constexpr const char* kWithoutFileTitle = "PROGRESS WILL NOT BE KEPT";
  static constexpr const char* kDamagedTitle = "YOUR SAVE WAS DAMAGED: WE KEPT WHAT COULD BE READ";
  static constexpr const char* kDamagedReason = "The damaged file is kept beside the new one.";
  // How long the damaged save's notice stays, in seconds of real time.
  static constexpr double kDamagedSeconds = 8.0;

 protected:
  void Start() override;
  void Update() override;

 private:
  enum class Says { Nothing, CannotBeSaved, WillNotBeKept, Damaged };
  Says Wanted();
  void Show(Says says);

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Label> title;
  engine::Ref<engine::Label> reason;
  std::string cannotBeSavedTitle_;  // the template's own title
  Says says_ = Says::Nothing;
  engine::SaveFault shownFault_ = engine::SaveFault::None;
  int damagedSeen_ = 0;
  double damagedUntil_ = -1;
};
