#pragma once
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Ref.h"

namespace engine {

class GameObject;
class Scene;
class Template;
class Transform;

// Builds objects from scene and template files. Objects come out not yet awake; the caller
// runs their hooks once every reference in the file has been resolved.
class SceneBuilder {
 public:
  static std::vector<Ref<GameObject>> BuildScene(Scene& scene, const Json& json,
                                                 const std::string& file);
  static GameObject& BuildTemplate(const Template& tmpl, Scene& scene, Transform* parent);

 private:
  struct Builder;
};

}  // namespace engine
