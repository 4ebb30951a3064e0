#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

enum class LightType { Directional };
template <>
struct EnumNames<LightType> {
  static constexpr std::array names{"Directional"};
};

// A directional light shining along its transform's +z. The renderer lights the scene with the
// first active one.
class Light : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The light the renderer uses; null when none is active.
  static Light* main();

  LightType type() const { return type_; }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  // The direction the light travels, in world space.
  Vector3 direction() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("lightType", &Light::type_);  // "type" names the component itself
    f.Field("color", &Light::color_);
    f.Field("intensity", &Light::intensity_);
  }

 private:
  LightType type_ = LightType::Directional;
  Color color_{1.0f, 0.96f, 0.90f, 1.0f};
  float intensity_ = 1.0f;
};

}  // namespace engine
