#pragma once
#include "platform/Component.h"

namespace engine {

// Fades and gates everything below it: its alpha multiplies every element of the subtree
// (nested groups multiply), and it can make the subtree's buttons non-interactable or let
// presses pass through it.
class CanvasGroup final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override { TellButtons(); }
  void OnDisable() override { TellButtons(); }

  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  // Stops the groups above this one from applying to its subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v);

  template <class F>
  static void Fields(F& f) {
    f.Field("alpha", &CanvasGroup::alpha_);
    f.Field("interactable", &CanvasGroup::interactable_);
    f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
    f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
  }

 private:
  // The buttons below show whether they can be pressed; a change of what the groups allow
  // reaches them here rather than through a walk every frame.
  void TellButtons() const;

  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// What the groups above an object (and on it) allow, combined.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
// Folds the enabled groups on one object into the state inherited from its parent.
GroupState ApplyGroups(const GroupState& parent, const class GameObject& object);
// The state of an object computed from the root down.
GroupState GroupStateOf(const class GameObject& object);
// Brings the colour transitions of the active buttons at and below `object` up to date.
void RefreshButtonsBelow(class GameObject& object);

}  // namespace engine
