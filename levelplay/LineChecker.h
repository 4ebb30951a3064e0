#pragma once
#include <memory>

#include "foundation/ZintBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class LineStrip;
class Material;
}  // namespace engine

// The limit line across the pod: a thin dashed strip at the height no ball may stick out above,
// grey while the level controller's check passes and red while a ball is above it. The red is a
// warning, not a blink: it shows only once the check has failed for kWarnAfter seconds running
// (a ball falling past the line fails a check or two and no more), fades in and out, and
// breathes gently while it lasts. The check itself is the level controller's and stays as it is.
class LineChecker : public ZintBehaviour {
 public:
  float Position() const { return _position; }
  void SetPosition(float value) { _position = value; }
  float PositionX() const { return _positionX; }
  void SetPositionX(float value) { _positionX = value; }
  float Size() const { return _size; }
  void SetSize(float value) { _size = value; }
  float UvScale() const { return uvScale; }
  void SetUvScale(float value) { uvScale = value; }

  // Rebuilds the strip from the line's geometry and resets its colour to the valid one.
  void InitLine();
  // Runs the line from wall to wall of `pod` at its height, from its centre outwards, and lays
  // the dashes so that it starts and ends with a whole one. Where no wall is met on a side (the
  // line above a low rim) the authored end stays.
  void FitInside(engine::GameObject& pod);
  void SetVisible(bool isVisible);
  void OnValid();
  void OnNotValid();

  // Seconds the check must fail without a pass before the line turns red, and the time its
  // colour takes to change.
  static constexpr float kWarnAfter = 0.5f;
  static constexpr float kFadeTime = 0.25f;
  // How red the line shows, from 0 (valid) to 1.
  float Warning() const { return warning_; }

  engine::LineStrip* LinePath() const { return _linePath.Get(); }
  const engine::Color& ValidColor() const { return validColor; }
  const engine::Color& NotValidColor() const { return notValidColor; }

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("_linePath", &LineChecker::_linePath);
    f.Field("_position", &LineChecker::_position);
    f.Field("_positionX", &LineChecker::_positionX);
    f.Field("uvScale", &LineChecker::uvScale);
    f.Field("_size", &LineChecker::_size);
    f.Field("validColor", &LineChecker::validColor);
    f.Field("notValidColor", &LineChecker::notValidColor);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowColor(const engine::Color& color);
  void Fit(const engine::GameObject& pod);
  void LayDashes(float left, float right);
  engine::Material* OwnMaterial();

  engine::Ref<engine::LineStrip> _linePath;
  float _position = 0;
  float _positionX = 0;
  float uvScale = 5;
  float _size = 0;
  std::shared_ptr<engine::Material> _material;
  // The pod the line was last fitted into; a rebuilt line fits it again.
  engine::Ref<engine::GameObject> pod_;
  engine::Color validColor{0.34f, 0.34f, 0.34f, 1};
  engine::Color notValidColor{1, 0.117f, 0.117f, 1};
  bool notValid_ = false;
  float notValidFor_ = 0;  // seconds the check has been failing
  float warning_ = 0;
  float pulse_ = 0;
};
