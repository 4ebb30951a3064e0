#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

class Engine;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SphereShadow;
class Material;
struct Mesh;
struct Texture;

// A list of live components in the order they became active. Components add themselves when
// activated and remove themselves when deactivated, which the engine guarantees before any
// destruction, so the pointers never dangle.
template <class T>
class ActiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
  }
  const std::vector<T*>& items() const { return items_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<T*> items_;  // non-owning
};

// Everything the render components share within one running engine: the active cameras,
// lights, renderers and particle systems, and the caches of named meshes, materials and
// textures. It is made on first use and dropped with its engine.
class RenderContext {
 public:
  static RenderContext& Of(Engine& engine);
  static RenderContext* Find(const Engine& engine);
  // The current engine's context; null when no engine runs.
  static RenderContext* Current();

  ActiveList<Camera> cameras;
  ActiveList<Light> lights;
  ActiveList<MeshRenderer> renderers;
  ActiveList<ParticleSystem> particleSystems;
  ActiveList<RenderSettings> settings;
  ActiveList<SphereShadow> sphereShadows;

  std::map<std::string, std::shared_ptr<Mesh>> meshes;
  std::map<std::string, std::shared_ptr<Material>> materials;
  std::map<std::string, std::shared_ptr<const Texture>> textures;

  // Seeds particle systems in the order they are made, so a run replays exactly without
  // drawing from the game's shared generator.
  uint32_t nextParticleSeed = 1;

  // Used when no RenderSettings component is active.
  Color ambientLight{0.42f, 0.44f, 0.50f, 1};
  Color skyColor{0.80f, 0.88f, 1.00f, 1};
  Color groundColor{0.30f, 0.28f, 0.26f, 1};
};

}  // namespace engine
