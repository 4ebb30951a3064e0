#pragma once
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/SaveFile.h"
#include "platform/ui/Label.h"

// A small banner, above everything else, shown while the player's progress cannot reach the
// save file (read-only, locked by another program, disk full, ...). The game plays on with its
// progress in memory; the banner goes once the store has written everything.
class SaveNotice : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    f.Field("panel", &SaveNotice::panel);
    f.Field("reason", &SaveNotice::reason);
  }

  engine::GameObject* Panel() const { return panel.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(engine::SaveFault fault);

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Label> reason;
  engine::SaveFault shown_ = engine::SaveFault::None;
};
