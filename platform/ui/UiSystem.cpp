#include "platform/ui/UiSystem.h"

#include <memory>

#include "platform/Engine.h"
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
struct Installed {
  Engine* engine = nullptr;  // non-owning: cleared by the engine's shutdown hook
  std::unique_ptr<EventSystem> events;
};
Installed& State() {
  static Installed state;
  return state;
}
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
  Installed& s = State();
  if (s.engine == &engine && s.events) return *s.events;
  RegisterUiTypes();
  s.engine = &engine;
  s.events = std::make_unique<EventSystem>(engine);
  engine.AddSystem(FrameStep::Render, [&engine] { UpdateCanvasLayout(engine); });
  engine.AddShutdownHook([&engine] {
    Installed& st = State();
    if (st.engine != &engine) return;
    st.events.reset();
    st.engine = nullptr;
    SpriteLibrary::Get().Clear();
    FontCache::Get().Clear();
  });
  return *s.events;
}

EventSystem* CurrentEventSystem() {
  Installed& s = State();
  return s.engine && s.engine == Engine::CurrentOrNull() ? s.events.get() : nullptr;
}

}  // namespace engine
