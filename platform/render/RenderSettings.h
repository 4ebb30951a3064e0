#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

// The scene's ambient light, and the sky and ground colours that glossy surfaces reflect. A
// scene sets them with this component; the static accessors read the most recently activated
// one, or the engine's defaults when none is active.
class RenderSettings : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
  static Color skyColor();
  static void SetSkyColor(const Color& c);
  static Color groundColor();
  static void SetGroundColor(const Color& c);

  template <class F>
  static void Fields(F& f) {
    f.Field("ambientLight", &RenderSettings::ambient_);
    f.Field("skyColor", &RenderSettings::sky_);
    f.Field("groundColor", &RenderSettings::ground_);
  }

 private:
  static RenderSettings* Active();
  Color ambient_{0.42f, 0.44f, 0.50f, 1};
  Color sky_{0.80f, 0.88f, 1.00f, 1};
  Color ground_{0.30f, 0.28f, 0.26f, 1};
};

}  // namespace engine
