#pragma once
#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SaveFile.h"

namespace engine {
class Label;
}

// The screen shown instead of the game while a save file that is there cannot be read (another
// program's lock, a full disk, no permission): a fresh game in its place would look like lost
// progress and would be played for nothing. The store keeps trying by itself; RETRY tries at
// once, PLAY ANYWAY plays without the file, and nothing of such a run is kept. `OnDecided` runs
// once, when the save has been read or the player has chosen to play without it.
class SaveUnreadable : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    f.Field("reason", &SaveUnreadable::reason);
    f.Field("status", &SaveUnreadable::status);
    f.Method("OnRetryButtonClick", &SaveUnreadable::OnRetryButtonClick);
    f.Method("OnPlayAnywayButtonClick", &SaveUnreadable::OnPlayAnywayButtonClick);
  }

  engine::Action<> OnDecided;

  void OnRetryButtonClick();
  void OnPlayAnywayButtonClick();
  bool decided() const { return decided_; }

  // What a failed RETRY says, so the press is seen to have done something.
  static constexpr const char* kStillUnreadable =
      "Tried again just now: it still cannot be read. The game keeps trying every second.";

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowReason();
  void Decide();

  engine::Ref<engine::Label> reason;
  engine::Ref<engine::Label> status;
  engine::SaveFault shown_ = engine::SaveFault::None;
  bool decided_ = false;
};
