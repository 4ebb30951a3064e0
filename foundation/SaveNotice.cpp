#include "foundation/SaveNotice.h"

#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/ui/Label.h"

void SaveNotice::Start() {
  Show(engine::Engine::Current().store().fault());
}

void SaveNotice::Update() {
  // One comparison a frame; the banner changes only when the store's state does.
  const engine::SaveFault fault = engine::Engine::Current().store().fault();
  if (fault != shown_) Show(fault);
}

void SaveNotice::Show(engine::SaveFault fault) {
  shown_ = fault;
  if (reason) reason->SetText(engine::Engine::Current().store().faultText());
  if (panel) panel->SetActive(fault != engine::SaveFault::None);
}
