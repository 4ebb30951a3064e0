/*
 * Recolours a mesh by giving it one colour per vertex and marking it changed; without a mesh
 * filter or a mesh it does nothing.
 */
#include "foundation/ZintExtensionMethods.h"

#include "platform/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace ZintGames {

void ZintExtensionMethods::ChangeMeshColor(engine::Component& comp, const engine::Color& color) {
  auto* filter = comp.GetComponent<engine::MeshFilter>();
  if (!filter) return;
  const std::shared_ptr<engine::Mesh>& mesh = filter->mesh();
  if (!mesh) return;
  mesh->colors.assign(mesh->vertices.size(), color);
  mesh->MarkChanged();
}

}  // namespace ZintGames
