#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

GroupState ApplyGroups(const GroupState& parent, const GameObject& object) {
  GroupState s = parent;
  for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups()) s = GroupState{};
    s.alpha *= std::clamp(g->alpha(), 0.0f, 1.0f);
    s.interactable = s.interactable && g->interactable();
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
  }
  return s;
}

GroupState GroupStateOf(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    chain.push_back(&t->gameObject());
  GroupState s;
  for (size_t i = chain.size(); i-- > 0;) s = ApplyGroups(s, *chain[i]);
  return s;
}

}  // namespace engine
