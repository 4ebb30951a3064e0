#pragma once
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

// Marks a round object that darkens what lies around it: a soft shadow cast along the main
// light onto whatever is behind it, and contact darkening on the surfaces it touches or nearly
// touches (the pod's walls and other balls). The renderer draws both from the depth of the
// scene, for every camera that draws the object's layer.
class SphereShadow : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // In the object's own units; the world radius follows its largest scale.
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  // The sphere in world space: centre and radius.
  Vector4 WorldSphere() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("radius", &SphereShadow::radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
