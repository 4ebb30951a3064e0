/*
 * Keeps the active settings components in a list on the current RenderContext and routes the
 * static colour accessors to the last one added. With none active, they fall back to the defaults
 * stored in the context itself.
 */
#include "platform/render/RenderSettings.h"

#include "platform/Engine.h"
#include "platform/render/RenderContext.h"

namespace engine {

void RenderSettings::OnEnable() {
  RenderContext::Of(Engine::Current()).settings.Add(this);
}

void RenderSettings::OnDisable() {
  // Disabling can happen when the engine or its context no longer exists, so both are looked up
  // without assuming they are there; with either missing there is no list to leave.
  if (Engine* e = Engine::CurrentOrNull()) {
    if (RenderContext* rc = RenderContext::Find(*e)) rc->settings.Remove(this);
  }
}

RenderSettings* RenderSettings::Active() {
  RenderContext* rc = RenderContext::Current();
  return rc && !rc->settings.empty() ? rc->settings.items().back() : nullptr;
}

// A setter writes to one place only: the active component, or else the context's default, which
// then shows again once no component is active. With no context, the getter returns the default of
// a fresh RenderContext and the setter does nothing.
#define POD_RENDER_SETTING(Getter, Setter, member, fallback)   \
  Color RenderSettings::Getter() {                             \
    if (RenderSettings* s = Active()) return s->member;        \
    RenderContext* rc = RenderContext::Current();              \
    return rc ? rc->fallback : RenderContext{}.fallback;       \
  }                                                            \
  void RenderSettings::Setter(const Color& c) {                \
    if (RenderSettings* s = Active()) {                        \
      s->member = c;                                           \
    } else if (RenderContext* rc = RenderContext::Current()) { \
      rc->fallback = c;                                        \
    }                                                          \
  }

POD_RENDER_SETTING(ambientLight, SetAmbientLight, ambient_, ambientLight)
POD_RENDER_SETTING(skyColor, SetSkyColor, sky_, skyColor)
POD_RENDER_SETTING(groundColor, SetGroundColor, ground_, groundColor)

#undef POD_RENDER_SETTING

}  // namespace engine
