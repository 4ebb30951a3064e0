/*
 * Lays a two-point line strip at a set height, stretches it between a pod's walls and colours it
 * by the outcome of a check made elsewhere. InitLine puts the strip at its authored ends first and
 * then fits it to the pod, if one is known. The valid and not-valid events only set a flag and a
 * timer; Update turns these into a fading colour each frame.
 */
#include "levelplay/LineChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "levelplay/BoxSpan.h"
#include "levelplay/Events.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineStrip.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void LineChecker::Start() {
  InitLine();
  Events::OnValid.Add(this, &LineChecker::OnValid);
  Events::OnNotValid.Add(this, &LineChecker::OnNotValid);
}

namespace {

// The clear gap between the line's ends and the walls, so that no dash touches one.
constexpr float kWallGap = 0.08f;
// The share of each dash period that the dash texture fills.
constexpr float kDashShare = 19.0f / 32.0f;

}  // namespace

void LineChecker::InitLine() {
  if (!_linePath) _linePath = GetComponent<engine::LineStrip>();
  if (!_linePath) {
    engine::Log::Error("LineChecker on '" + gameObject().name + "' has no line strip");
  } else {
    const float h = _size * 0.5f;
    _linePath->SetPoint(0, engine::Vector3(_positionX - h, _position, -0.5f), engine::Space::World);
    _linePath->SetPoint(1, engine::Vector3(_positionX + h, _position, -0.5f), engine::Space::World);
    _linePath->SetPointSize(0, 0.1f, engine::Space::World);
    _linePath->SetPointSize(1, 0.1f, engine::Space::World);
    _linePath->SetUvScale(engine::Vector2(1, uvScale));
  }
  if (_linePath && pod_) Fit(*pod_);
  // Dropping the cached material makes OwnMaterial fetch the renderer's current one before the
  // valid colour is set.
  _material.reset();
  notValid_ = false;
  notValidFor_ = 0;
  warning_ = 0;
  if (engine::Material* material = OwnMaterial()) material->SetColor(validColor);
}

// This may come before InitLine has found the strip: the pod is remembered, and InitLine does the
// fitting then.
void LineChecker::FitInside(engine::GameObject& pod) {
  pod_ = &pod;
  if (_linePath) Fit(pod);
}

void LineChecker::Fit(const engine::GameObject& pod) {
  float left = _positionX - _size * 0.5f;
  float right = _positionX + _size * 0.5f;
  float wallLeft = -std::numeric_limits<float>::infinity();
  float wallRight = std::numeric_limits<float>::infinity();
  for (const engine::BoxCollider* box : pod.GetComponentsInChildren<engine::BoxCollider>()) {
    if (box->isTrigger()) continue;
    // The inverse matrix takes world points into the box's own space, so the span is in world x at
    // the line's height. A span with lo above hi means the line misses the box.
    const auto [lo, hi] =
        SpanThrough(*box, glm::inverse(box->transform().localToWorldMatrix()), _position);
    if (lo > hi) continue;
    // The nearest wall on each side of the centre wins: inner faces at -2 and 2 put the ends at
    // -1.92 and 1.92. A box that straddles the centre counts for neither side.
    if (hi <= _positionX) wallLeft = std::max(wallLeft, hi);
    if (lo >= _positionX) wallRight = std::min(wallRight, lo);
  }
  if (std::isfinite(wallLeft)) left = wallLeft + kWallGap;
  if (std::isfinite(wallRight)) right = wallRight - kWallGap;
  if (right - left < 0.2f) return;  // a line squeezed to nothing keeps its authored place
  LayDashes(left, right);
}

void LineChecker::LayDashes(float left, float right) {
  if (!_linePath) return;
  _linePath->SetPosition(0, engine::Vector3(left, _position, -0.5f), engine::Space::World);
  _linePath->SetPosition(1, engine::Vector3(right, _position, -0.5f), engine::Space::World);
  // The authored dash length stays; the count is rounded so that the line ends as a dash does.
  const float period = _size > 0 && uvScale > 0 ? _size / uvScale : 0.5f;
  const float whole = std::max(1.0f, std::round((right - left) / period - kDashShare));
  _linePath->SetUvScale(engine::Vector2(1, whole + kDashShare));
}

void LineChecker::SetVisible(bool isVisible) {
  if (engine::MeshRenderer* renderer = meshRenderer()) renderer->SetEnabled(isVisible);
}

void LineChecker::OnValid() {
  notValid_ = false;
  notValidFor_ = 0;
}

void LineChecker::OnNotValid() {
  notValid_ = true;
}

void LineChecker::Update() {
  const float dt = engine::Time::deltaTime();
  // Repeated failures keep this time running; a single pass through OnValid sets it back to zero.
  if (notValid_) notValidFor_ += dt;
  const float target = notValid_ && notValidFor_ >= kWarnAfter ? 1.0f : 0.0f;
  const float step = dt / kFadeTime;
  // The clamp to the target stops a long frame from overshooting. A pass halfway through the fade
  // turns it back from the current value, without a jump.
  warning_ =
      target > warning_ ? std::min(target, warning_ + step) : std::max(target, warning_ - step);
  // A slow breath of brightness while it warns: alive, but never a blink.
  pulse_ = warning_ > 0 ? pulse_ + dt : 0.0f;
  // The factor swings between 0.7 and 1 about every 1.26 seconds. It is mixed in by the warning
  // level and leaves alpha alone, so a valid line keeps its plain colour.
  const float breath = 0.85f + 0.15f * std::cos(pulse_ * 5.0f);
  engine::Color c = glm::mix(validColor, notValidColor, warning_);
  c = engine::Color(engine::Vector3(c) * glm::mix(1.0f, breath, warning_), c.w);
  ShowColor(c);
}

void LineChecker::ShowColor(const engine::Color& color) {
  engine::Material* material = OwnMaterial();
  // Called every frame; an unchanged colour is left alone.
  if (material && material->color() != color) material->SetColor(color);
}

engine::Material* LineChecker::OwnMaterial() {
  // Without a renderer nothing is cached, so the next call looks again.
  if (!_material) {
    engine::MeshRenderer* renderer = meshRenderer();
    if (!renderer) return nullptr;
    _material = renderer->material();
  }
  return _material.get();
}
