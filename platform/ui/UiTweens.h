#pragma once
#include "platform/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;

// Tweens of UI values from their value when the tween begins; each is bound to its element
// and dies silently with it. Linear unless the caller sets an ease.
TweenHandle DOFillAmount(Image& image, float endValue, float duration);
// The graphic's colour alpha (its red, green and blue stay).
TweenHandle DOFade(Graphic& graphic, float endAlpha, float duration);
TweenHandle DOFade(CanvasGroup& group, float endAlpha, float duration);

}  // namespace engine
