/*
 * Fits a canvas to the screen and finds the outermost canvas above an element. Enabling a canvas
 * registers it, and the layout pass then calls Refit on the root ones. Refit compares the screen,
 * settings and transform with what the last ApplyScreen recorded, and returns early when a
 * parentless canvas still matches. ApplyScreen writes the rect and the transform together.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
  // A canvas places its own box; its elements then hang from it.
  rectTransform().PlaceTree();
}

void Canvas::OnEnable() {
  // Makes the next Refit apply the screen even if the recorded values still match.
  fitted_ = false;
  if (Engine* e = Engine::CurrentOrNull()) CanvasRegistry::Of(*e).Add(*this);
}

void Canvas::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull()) CanvasRegistry::Of(*e).Remove(*this);
}

RectTransform& Canvas::rectTransform() {
  if (auto* r = GetComponent<RectTransform>()) return *r;
  return gameObject().AddComponent<RectTransform>();
}

float Canvas::ComputeScaleFactor(float screenWidth, float screenHeight) const {
  // The floor keeps a zero or negative setting out of ApplyScreen's division by the scale.
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
    return std::max(constantScaleFactor, 1e-4f);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
      screenHeight <= 0)
    return 1;
  // Blending in log space keeps a width-doubling and a height-halving symmetric.
  const float logWidth = std::log2(screenWidth / referenceResolution.x);
  const float logHeight = std::log2(screenHeight / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With a 1080 by 1920 reference and a match of 0.5, a 2160 by 960 screen gives logs of 1 and -1,
  // which blend to 0 and a scale of 1.
  return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return *root;
}

Canvas::Fit Canvas::FitNow() const {
  Engine* e = Engine::CurrentOrNull();
  Fit f;
  f.width = e ? static_cast<float>(e->screenWidth) : referenceResolution.x;
  f.height = e ? static_cast<float>(e->screenHeight) : referenceResolution.y;
  f.mode = uiScaleMode;
  f.referenceResolution = referenceResolution;
  f.matchWidthOrHeight = matchWidthOrHeight;
  f.constantScaleFactor = constantScaleFactor;
  return f;
}

void Canvas::Refit() {
  const Transform& t = transform();
  // Under a parent the screen centre moves with it: that case is fitted every time.
  if (fitted_ && !t.parent() && t.localPosition() == fitPosition_ && t.localScale() == fitScale_ &&
      FitNow() == fit_)
    return;
  RectTransform& r = rectTransform();
  const Vector2 size = r.sizeDelta_;
  ApplyScreen();
  // Screens of 540 by 960 and 1080 by 1920 both measure 1080 by 1920 units against that reference,
  // so going between them changes the scale and marks nothing.
  if (r.sizeDelta_ != size) r.SetLayoutDirty();
}

void Canvas::ApplyScreen() {
  const Fit fit = FitNow();
  const float w = fit.width;
  const float h = fit.height;
  scaleFactor_ = ComputeScaleFactor(w, h);
  RectTransform& r = rectTransform();
  r.anchorMin_ = Vector2(0);
  r.anchorMax_ = Vector2(0);
  r.pivot_ = Vector2(0.5f);
  r.sizeDelta_ = Vector2(w, h) / scaleFactor_;
  r.anchoredPosition_ = Vector2(0);
  Transform& t = transform();
  const float z = t.position().z;
  t.SetPosition(Vector3(w * 0.5f, h * 0.5f, z));
  // Dividing by the parent's scale cancels it out; an axis scaled to almost zero is divided by 1
  // instead.
  Vector3 parentScale(1);
  if (const Transform* p = t.parent()) parentScale = p->lossyScale();
  const auto safe = [](float v) { return std::abs(v) < 1e-6f ? 1.0f : v; };
  t.SetLocalScale(Vector3(scaleFactor_ / safe(parentScale.x), scaleFactor_ / safe(parentScale.y),
                          scaleFactor_ / safe(parentScale.z)));
  r.Written(t.localPosition());
  // Recorded after the transform is written, so that Refit notices a later move or scaling.
  fit_ = fit;
  fitPosition_ = t.localPosition();
  fitScale_ = t.localScale();
  fitted_ = true;
}

void Canvas::ForceUpdateCanvases() {
  if (Engine* e = Engine::CurrentOrNull()) UpdateCanvasLayout(*e);
}

}  // namespace engine
