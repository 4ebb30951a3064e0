#include "sound/PopupSettings.h"

#include "platform/Engine.h"

void PopupSettings::OnSettingsClosed() {
  Close(0);
}

void PopupSettings::OnEnable() {
  PopupBase::OnEnable();
  engine::Engine::Current().HoldGameTime(true, engine::Engine::TimeHolder::Pause);
}

void PopupSettings::OnDisable() {
  // Also as the run ends, when the engine may already be going.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
    e->HoldGameTime(false, engine::Engine::TimeHolder::Pause);
  }
  PopupBase::OnDisable();
}
