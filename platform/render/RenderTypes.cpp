/*
 * Ties each render component class to the string that names it in data, through one RegisterType
 * call per class. The string is written out separately from the class name, so renaming a class in
 * C++ need not change the name that data uses.
 */
#include "platform/render/RenderTypes.h"

#include "platform/Register.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineStrip.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SphereShadow.h"

namespace engine {

void RegisterRenderTypes() {
  RegisterType<Camera>("Camera");
  RegisterType<MeshFilter>("MeshFilter");
  RegisterType<MeshRenderer>("MeshRenderer");
  RegisterType<Light>("Light");
  RegisterType<RenderSettings>("RenderSettings");
  RegisterType<ParticleSystem>("ParticleSystem");
  RegisterType<Animation>("Animation");
  RegisterType<LineStrip>("LineStrip");
  RegisterType<SphereShadow>("SphereShadow");
}

}  // namespace engine
