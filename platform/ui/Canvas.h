#pragma once
#include <array>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

class Engine;
class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

// A screen-space overlay: its box covers the screen and its elements are drawn over the 3D
// view, canvases with a higher sorting order above those with a lower one. The scaler turns
// canvas units into pixels: with the screen scaled from the reference resolution, a 540 by 960
// window shows a 1080 by 1920 layout at half size.
class Canvas final : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override { fitted_ = false; }

  int sortingOrder = 0;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  // 0 follows the screen's width, 1 its height, values between blend the two.
  float matchWidthOrHeight = 0.5f;
  // The scale in constant pixel size mode.
  float constantScaleFactor = 1;

  // Pixels per canvas unit for a screen of the given size.
  float ComputeScaleFactor(float screenWidth, float screenHeight) const;
  // Pixels per canvas unit as last applied.
  float scaleFactor() const { return scaleFactor_; }
  // A canvas inside another canvas is laid out as a plain element of the outer one.
  bool isRootCanvas() const;
  Canvas& rootCanvas();
  RectTransform& rectTransform();

  // Sizes the canvas to the screen and places its transform at the screen's centre.
  void ApplyScreen();
  // Applies the screen again if it, the scaler's settings or the canvas's transform changed
  // since it was last applied; a new size marks the elements below for the layout pass.
  void Refit();
  // Lays out every canvas of the running engine at once.
  static void ForceUpdateCanvases();

  template <class F>
  static void Fields(F& f) {
    f.Field("sortingOrder", &Canvas::sortingOrder);
    f.Field("uiScaleMode", &Canvas::uiScaleMode);
    f.Field("referenceResolution", &Canvas::referenceResolution);
    f.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Field("constantScaleFactor", &Canvas::constantScaleFactor);
  }

 private:
  // What the last fit was made from and what it wrote.
  struct Fit {
    float width = 0;
    float height = 0;
    CanvasScaleMode mode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{0};
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 0;
    bool operator==(const Fit&) const = default;
  };
  Fit FitNow() const;

  float scaleFactor_ = 1;
  bool fitted_ = false;
  Fit fit_;
  Vector3 fitPosition_{0};
  Vector3 fitScale_{0};
};

}  // namespace engine
