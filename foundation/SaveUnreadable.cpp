/*
 * Waits on a save the store has not read: Update, a successful retry and the choice to play anyway
 * lead to Decide, whose flag turns later frames and clicks into no-ops.
 */
#include "foundation/SaveUnreadable.h"

#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/ui/Label.h"

void SaveUnreadable::Start() {
  ShowReason();
}

void SaveUnreadable::Update() {
  if (decided_) return;
  engine::Store& store = engine::Engine::Current().store();
  // The store's own retries may have read it; otherwise only the reason can have changed.
  if (!store.unread()) {
    Decide();
    return;
  }
  if (store.fault() != shown_) ShowReason();
}

void SaveUnreadable::OnRetryButtonClick() {
  if (decided_) return;
  engine::Store& store = engine::Engine::Current().store();
  if (store.TryRead(engine::Store::kAskedRetryWaitMilliseconds)) {
    Decide();
    return;
  }
  // The failed attempt may have changed the fault, so the reason is refreshed here too.
  ShowReason();
  if (status) status->SetText(kStillUnreadable);
}

void SaveUnreadable::OnPlayAnywayButtonClick() {
  if (decided_) return;
  engine::Engine::Current().store().PlayWithoutFile();
  Decide();
}

void SaveUnreadable::ShowReason() {
  const engine::Store& store = engine::Engine::Current().store();
  shown_ = store.fault();
  if (reason) reason->SetText(store.faultText());
}

void SaveUnreadable::Decide() {
  // Set before the handlers run, so one that reaches a button again cannot invoke OnDecided twice.
  decided_ = true;
  OnDecided.Invoke();
}
