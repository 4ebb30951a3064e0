#include "foundation/SaveNotice.h"

#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/ui/Label.h"

void SaveNotice::Start() {
  if (title) cannotBeSavedTitle_ = title->text();
  Show(Wanted());
}

void SaveNotice::Update() {
  // A few comparisons a frame; the banner changes only when the store's state does.
  const Says says = Wanted();
  if (says != says_ || engine::Engine::Current().store().fault() != shownFault_) Show(says);
}

SaveNotice::Says SaveNotice::Wanted() {
  engine::Engine& e = engine::Engine::Current();
  const engine::Store& store = e.store();
  if (store.damagedFilesMoved() != damagedSeen_) {
    damagedSeen_ = store.damagedFilesMoved();
    damagedUntil_ = e.unscaledTime() + kDamagedSeconds;
  }
  if (store.playingWithoutFile()) return Says::WillNotBeKept;
  if (store.fault() != engine::SaveFault::None) return Says::CannotBeSaved;
  if (e.unscaledTime() < damagedUntil_) return Says::Damaged;
  return Says::Nothing;
}

void SaveNotice::Show(Says says) {
  const engine::Store& store = engine::Engine::Current().store();
  says_ = says;
  shownFault_ = store.fault();
  std::string heading = cannotBeSavedTitle_;
  std::string why = store.faultText();
  if (says == Says::WillNotBeKept) {
    heading = kWithoutFileTitle;
  } else if (says == Says::Damaged) {
    heading = kDamagedTitle;
    // The kept file's full name is in the log; it is too long for the banner.
    why = kDamagedReason;
  }
  if (title) {
    title->SetText(heading);
    // The long damaged notice takes two lines; the others shrink to fit one.
    title->SetEnableWordWrapping(says == Says::Damaged);
  }
  if (reason) reason->SetText(why);
  if (panel) panel->SetActive(says != Says::Nothing);
}
