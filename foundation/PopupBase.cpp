/*
 * Brings a popup onto the screen and takes it off again. Show starts two tweens, one scaling the
 * content and ending in OnShowCompleted, the other feeding the background's alpha through
 * OnFadeUpdate; ShowInstantly sets the end state directly. Close tells the subscribers, hands
 * pooled rows back and destroys the object, so nothing may touch the popup after an undelayed
 * Close.
 */
#include "foundation/PopupBase.h"

#include <vector>

#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Image.h"

namespace ZintGames::Popup {

void PopupBase::Start() {
  if (!popupContent) popupContent = &gameObject();
  // Show has already read the template's alpha by now and its fade sets it again next step.
  if (background && !fadeBegun_) OnFadeUpdate(0);
}

void PopupBase::Show(float animationDuration) {
  if (!popupContent) popupContent = &gameObject();
  const float startScale = isFullScreen ? 1.2f : 0.001f;
  const engine::EaseType ease =
      isFullScreen ? engine::EaseType::OutSine : engine::EaseType::OutBack;

  engine::GameObject& content = *popupContent;
  content.transform().SetLocalScale(engine::Vector3(startScale));
  engine::NamedTween::Stop(content);
  engine::NamedTweenArgs grow;
  grow.scale = engine::Vector3(1, 1, 1);
  grow.islocal = true;
  grow.time = animationDuration;
  grow.easetype = ease;
  grow.ignoretimescale = animatesOnRealTime;
  // The tween reaches the method by this name, so it must match the one registered in Fields. The
  // target is the popup's own object because the content may be a child without this component.
  grow.oncomplete = "OnShowCompleted";
  grow.oncompletetarget = engine::Ref<engine::GameObject>(&gameObject());
  engine::NamedTween::ScaleTo(content, grow);

  if (!background) return;
  fadeBegun_ = true;
  // Read before the alpha is set to 0 on the next line; the other way round the fade would run
  // from 0 to 0.
  const float targetAlpha = background->color().w;
  OnFadeUpdate(0);
  engine::GameObject& dim = background->gameObject();
  engine::NamedTween::Stop(dim);
  engine::NamedTweenArgs fade;
  fade.from = 0;
  fade.to = targetAlpha;
  fade.time = 0.2f;
  fade.easetype = engine::EaseType::OutSine;
  fade.ignoretimescale = animatesOnRealTime;
  // Holds a Ref, not a bare pointer, since the popup may be destroyed while the tween still runs.
  fade.onupdate = [self = engine::Ref<PopupBase>(this)](float alpha) {
    if (self) self->OnFadeUpdate(alpha);
  };
  fade.onupdatetarget = engine::Ref<engine::GameObject>(&gameObject());
  engine::NamedTween::ValueTo(dim, fade);
}

void PopupBase::OnFadeUpdate(float newAlpha) {
  if (!background) return;
  engine::Color c = background->color();
  c.w = newAlpha;
  background->SetColor(c);
}

void PopupBase::ShowInstantly() {
  if (!popupContent) popupContent = &gameObject();
  if (background) OnFadeUpdate(1);
  popupContent->transform().SetLocalScale(engine::Vector3(1, 1, 1));
  transform().SetLocalScale(engine::Vector3(1, 1, 1));
  OnShowCompleted();
}

void PopupBase::OnShowCompleted() {
  OnShowComplete.Invoke(*this);
}

void PopupBase::OnPreInit() {
  ShowBackground = true;
}

void PopupBase::Close(float delay) {
  if (delay > 0) {
    // Subscribers hear nothing until the delay is over and DelayedClose calls Close(0).
    StartCoroutine(DelayedClose(delay));
    return;
  }
  const engine::Ref<PopupBase> self(this);
  OnClose.Invoke(*this);
  if (!self) return;  // a handler destroyed the popup itself

  // The rows a popup shows are lent by the pools and must outlive it.
  std::vector<engine::Ref<PoolableObject>> lent;
  // Gathered up front because handing a copy back moves it out of the hierarchy being searched.
  for (PoolableObject* p : gameObject().GetComponentsInChildren<PoolableObject>())
    lent.emplace_back(p);
  for (const auto& copy : lent) {
    if (!copy) continue;
    if (ObjectPooler* pool = ObjectPooler::Instance()) {
      // Moved out first, so the copy no longer hangs under the popup when its OnDeactivate hook
      // runs.
      copy->transform().SetParent(&pool->transform(), true);
    }
    if (copy) copy->Deactivate();
  }
  // A hand-back hook may have destroyed the popup too.
  if (!self) return;
  gameObject().SetActive(false);
  engine::DestroyImmediate(gameObject());
}

engine::Routine PopupBase::DelayedClose(float delay) {
  co_await engine::WaitForSeconds{delay};
  Close(0);
}

}  // namespace ZintGames::Popup
