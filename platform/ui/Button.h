#pragma once
#include <array>

#include "platform/Action.h"
#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/PerEngine.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Graphic;

enum class ButtonTransition { None, ColorTint };
template <>
struct EnumNames<ButtonTransition> {
  static constexpr std::array names{"None", "ColorTint"};
};

// A pressable element: a click (press and release over it) runs `onClick` while the button
// is interactable, and its target graphic is tinted by state. A button that is not
// interactable (itself, or through a canvas group above it) ignores presses but still
// keeps them from reaching what lies beneath.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  UiEvent onClick;
  // Whether the game's click sound answers this button's clicks; off for a button whose press
  // makes a sound of its own (a spawner's drop) or that is not the game's (a video's close).
  bool clickSound = true;

  // Told of every click that runs a button's `onClick`, just before it runs (the game's click
  // sound listens here), whatever the button's `clickSound` says.
  struct Clicks {
    Action<Button&> OnAnyClick;
  };
  static constexpr PerEngineAction<&Clicks::OnAnyClick> OnAnyClick{};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* g);

  ButtonTransition transition = ButtonTransition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Runs the click as a tap on the button would (ignored when not interactable).
  void Press();
  bool isPressed() const { return pressed_ && inside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  // Sets the target graphic's tint for the current state; `groupsAllow` is whether the
  // canvas groups above allow interaction (the layout pass knows it already).
  void UpdateTransition(bool groupsAllow);

  template <class F>
  static void Fields(F& f) {
    f.Field("interactable", &Button::interactable_);
    f.Field("targetGraphic", &Button::targetGraphic_);
    f.Field("transition", &Button::transition);
    f.Field("normalColor", &Button::normalColor);
    f.Field("pressedColor", &Button::pressedColor);
    f.Field("disabledColor", &Button::disabledColor);
    f.Field("onClick", &Button::onClick);
    f.Field("clickSound", &Button::clickSound);
  }

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace engine
