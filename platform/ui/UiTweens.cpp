/*
 * Builds tweens from a getter and a setter that each hold a Ref to the element. Both test the Ref
 * on every call, so a step made after the element is gone reads 0 and writes nothing. SetTarget
 * also binds the tween itself to the element.
 */
#include "platform/ui/UiTweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

TweenHandle DOFillAmount(Image& image, float endValue, float duration) {
  Ref<Image> ref(image);
  auto t = Tween::To([ref] { return ref ? ref->fillAmount() : 0.0f; },
                     [ref](float v) {
                       if (ref) ref->SetFillAmount(v);
                     },
                     endValue, duration);
  t->SetTarget(image);
  return t;
}

TweenHandle DOFade(Graphic& graphic, float endAlpha, float duration) {
  Ref<Graphic> ref(graphic);
  auto t = Tween::To([ref] { return ref ? ref->color().w : 0.0f; },
                     [ref](float v) {
                       if (!ref) return;
                       // The colour is read afresh at each step, so red, green or blue changed
                       // during the fade are kept and just the alpha is replaced.
                       Color c = ref->color();
                       c.w = v;
                       ref->SetColor(c);
                     },
                     endAlpha, duration);
  t->SetTarget(graphic);
  return t;
}

TweenHandle DOFade(CanvasGroup& group, float endAlpha, float duration) {
  Ref<CanvasGroup> ref(group);
  auto t = Tween::To([ref] { return ref ? ref->alpha() : 0.0f; },
                     [ref](float v) {
                       if (ref) ref->SetAlpha(v);
                     },
                     endAlpha, duration);
  t->SetTarget(group);
  return t;
}

}  // namespace engine
