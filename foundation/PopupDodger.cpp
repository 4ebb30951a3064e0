/*
 * Moves or hides an element according to the panels of the open popups. Dodge runs at the first
 * start and whenever PopupManager reports a change; it puts the element back home, measures it and
 * each panel in world space, and works out the rise that clears them. Each pass starts from home,
 * so nothing carries over from the previous one.
 */
#include "foundation/PopupDodger.h"

#include <algorithm>
#include <array>

#include "foundation/PopupManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {

struct Box {
  float left, bottom, right, top;
};

Box BoxOf(const std::array<engine::Vector3, 4>& corners) {
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const auto& c : corners) {
    b.left = std::min(b.left, c.x);
    b.right = std::max(b.right, c.x);
    b.bottom = std::min(b.bottom, c.y);
    b.top = std::max(b.top, c.y);
  }
  return b;
}

// A popup's panel at its full size: it may be scaling in right now, about its pivot.
Box FullSizeBox(const engine::RectTransform& panel) {
  const engine::Vector3 pivot = panel.transform().position();
  const engine::Vector3 scale = panel.transform().localScale();
  auto corners = panel.GetWorldCorners();
  for (auto& c : corners) {
    // Undoes the scale about the pivot: with the pivot at 100 and a scale of 0.1, a corner at 110
    // goes back to 200. A scale of zero or less is left alone, which also avoids dividing by zero.
    if (scale.x > 0) c.x = pivot.x + (c.x - pivot.x) / scale.x;
    if (scale.y > 0) c.y = pivot.y + (c.y - pivot.y) / scale.y;
  }
  return BoxOf(corners);
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

}  // namespace

void PopupDodger::OnEnable() {
  Subscribe();
}

void PopupDodger::Start() {
  Subscribe();
  Dodge();
}

// Called from both OnEnable and Start, so a manager not found at enable gets a second try; the
// flag keeps it to one subscription.
void PopupDodger::Subscribe() {
  if (isSubscribed) return;
  auto* popups = ZintGames::Popup::PopupManager::Instance();
  if (!popups) return;
  isSubscribed = true;
  popups->OnPopupsChanged.Add(this, &PopupDodger::Dodge);
}

void PopupDodger::Dodge() {
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (!group) {
    group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
  }
  // Remembered on the first pass only, before the element has ever been raised.
  if (!home) home = rect->anchoredPosition();
  // Must come before measuring, or an earlier rise would be counted into the box.
  rect->SetAnchoredPosition(*home);
  // Its pieces may stand out of its own box (the counter's coin does).
  Box self = BoxOf(rect->GetWorldCorners());
  for (const engine::Transform* child : transform().children()) {
    const auto* piece = child->gameObject().GetComponent<engine::RectTransform>();
    if (!piece || !child->gameObject().activeSelf()) continue;
    const Box b = BoxOf(piece->GetWorldCorners());
    self = {std::min(self.left, b.left), std::min(self.bottom, b.bottom),
            std::max(self.right, b.right), std::max(self.top, b.top)};
  }
  const auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const auto* screen =
      canvas ? canvas->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  // Without a canvas rectangle the limit is the element's own top, so with a topInset of 0 or more
  // it hides instead of rising.
  const float screenTop = screen ? BoxOf(screen->GetWorldCorners()).top : self.top;
  const float gap = margin * scale;
  const Box reach{self.left - gap, self.bottom - gap, self.right + gap, self.top + gap};

  float rise = 0;
  if (const auto* popups = ZintGames::Popup::PopupManager::Instance()) {
    for (const auto& popup : popups->activePopups) {
      if (!popup || !popup->gameObject().activeInHierarchy()) continue;
      // Just shown, it may not have been laid out yet.
      if (auto* root = popup->gameObject().GetComponent<engine::RectTransform>()) root->PlaceTree();
      const engine::GameObject* content =
          popup->popupContent ? popup->popupContent.Get() : &popup->gameObject();
      const auto* panel = content->GetComponent<engine::RectTransform>();
      if (!panel) continue;
      const Box box = FullSizeBox(*panel);
      // The highest panel in reach decides. With self.bottom 900, box.top 950 and a gap of 32 the
      // rise is 82, which puts the bottom at 982, one gap above the panel.
      if (Overlap(reach, box)) rise = std::max(rise, box.top + gap - self.bottom);
    }
  }
  // Never into the notch: the screen's own inset where the element keeps clear of it.
  const float keepOff = std::max(topInset, rect->insetTop());
  // Continuing with self.top 1000, screenTop 1200, keepOff 40 and scale 2: 1082 is within 1120, so
  // it rises; with screenTop 1150 the limit is 1070 and it hides.
  raised = rise > 0 && self.top + rise <= screenTop - keepOff * scale;
  hidden = rise > 0 && !raised;
  if (raised) {
    // The rise is in world units, so it is added to the world position, not to the anchored one.
    engine::Vector3 at = transform().position();
    at.y += rise;
    transform().SetPosition(at);
  }
  group->SetAlpha(hidden ? 0.0f : 1.0f);
}
