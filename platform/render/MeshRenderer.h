#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Material.h"

namespace engine {

class MeshFilter;

// Draws its object's MeshFilter mesh with a material. The material named in data is shared
// with every renderer that names it; material() gives this renderer its own copy on first use.
class MeshRenderer : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Null draws with the default material.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own instance: a copy of the shared material made on first use; later
  // calls return the same instance until another material is set.
  const std::shared_ptr<Material>& material();
  // Assigns a material; like SetSharedMaterial, the next material() copies it.
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  bool ownsMaterial() const { return owned_; }

  // The sibling filter, looked up once and again whenever it has gone.
  MeshFilter* meshFilter() const;

  template <class F>
  static void Fields(F& f) {
    f.Field("material", &MeshRenderer::material_);
  }

 private:
  std::shared_ptr<Material> material_;
  bool owned_ = false;
  mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
