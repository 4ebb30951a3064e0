/*
 * Lists the renderer in the engine's shared render context while it is enabled, and resolves its
 * material and mesh filter on demand. The material stays shared until material() swaps in a
 * private copy; setting another one ends that ownership, so the next call copies again.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderContext.h"

namespace engine {

void MeshRenderer::OnEnable() {
  RenderContext::Of(Engine::Current()).renderers.Add(this);
}

void MeshRenderer::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) {
    // Find, unlike Of, does not create a context, so a late disable cannot bring one back.
    if (RenderContext* rc = RenderContext::Find(*e)) rc->renderers.Remove(this);
  }
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  owned_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!owned_) {
    // Keep the shared material alive while copying it: this renderer may hold its last owner.
    const std::shared_ptr<Material> shared = material_ ? material_ : DefaultMaterial();
    material_ = std::make_shared<Material>(*shared);
    material_->SetName(shared->name() + " (Instance)");
    owned_ = true;
  }
  return material_;
}

MeshFilter* MeshRenderer::meshFilter() const {
  if (!filter_) filter_ = Ref<MeshFilter>(GetComponent<MeshFilter>());
  return filter_.Get();
}

}  // namespace engine
