#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRegistry.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  alpha_ = std::clamp(a, 0.0f, 1.0f);
}

void CanvasGroup::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  TellButtons();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
  if (ignoreParentGroups_ == v) return;
  ignoreParentGroups_ = v;
  TellButtons();
}

void CanvasGroup::TellButtons() const {
  // Buttons out of the active hierarchy are brought up to date when they come back. The pass
  // runs after this group's hooks and a destruction are over, so it sees the groups as they
  // end up.
  if (!gameObject().activeInHierarchy()) return;
  if (Engine* e = Engine::CurrentOrNull()) CanvasRegistry::Of(*e).GroupsChanged(gameObject());
}

void RefreshButtonsBelow(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  for (Button* b : object.GetComponentsInChildren<Button>())
    b->UpdateTransition(GroupStateOf(b->gameObject()).interactable);
}

GroupState ApplyGroups(const GroupState& parent, const GameObject& object) {
  GroupState s = parent;
  object.ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
    if (!g.enabled()) return;
    if (g.ignoreParentGroups()) s = GroupState{};
    s.alpha *= std::clamp(g.alpha(), 0.0f, 1.0f);
    s.interactable = s.interactable && g.interactable();
    s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts();
  });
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
