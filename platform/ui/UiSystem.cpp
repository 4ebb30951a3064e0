/*
 * Gives an engine its UI once: component types, an event system, a layout pass in the render step
 * and a shutdown hook. The event system lives in a slot belonging to the engine, and its presence
 * there marks the setup as done, so a second InstallUi adds no further pass or hook.
 */
#include "platform/ui/UiSystem.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/PerEngine.h"
#include "platform/Register.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace engine {

namespace {
// The engine's event system, kept in its extension slot; emptied when the engine shuts down.
struct Installed {
  std::unique_ptr<EventSystem> events;
};
}  // namespace

void RegisterUiTypes() {
  RegisterType<Canvas>("Canvas");
  RegisterType<RectTransform>("RectTransform");
  RegisterType<Image>("Image");
  RegisterType<Button>("Button");
  RegisterType<CanvasGroup>("CanvasGroup");
  RegisterType<GridLayoutGroup>("GridLayoutGroup");
  RegisterType<Label>("Label");
}

EventSystem& InstallUi(Engine& engine) {
  Installed& s = PerEngine<Installed>(engine);
  if (s.events) return *s.events;
  RegisterUiTypes();
  s.events = std::make_unique<EventSystem>(engine);
  engine.AddSystem(FrameStep::Render, [&engine] { UpdateCanvasLayout(engine); });
  // The hook keeps a reference to the slot, not a copy, so the slot has to live until the hook has
  // run. Resetting the pointer makes CurrentEventSystem return null from then on.
  engine.AddShutdownHook([&s] {
    s.events.reset();
    SpriteLibrary::Get().Clear();
    FontCache::Get().Clear();
  });
  return *s.events;
}

EventSystem* CurrentEventSystem() {
  Engine* running = Engine::CurrentOrNull();
  const Installed* s = running ? running->FindExtension<Installed>() : nullptr;
  return s ? s->events.get() : nullptr;
}

}  // namespace engine
