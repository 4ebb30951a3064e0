#include "levelplay/LineChecker.h"

#include "levelplay/Events.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/LineStrip.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void LineChecker::Start() {
  InitLine();
  Events::OnValid.Add(this, &LineChecker::OnValid);
  Events::OnNotValid.Add(this, &LineChecker::OnNotValid);
}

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
  _material.reset();
  if (engine::Material* material = OwnMaterial()) material->SetColor(validColor);
}

void LineChecker::SetVisible(bool isVisible) {
  if (engine::MeshRenderer* renderer = meshRenderer()) renderer->SetEnabled(isVisible);
}

void LineChecker::OnValid() {
  ShowColor(validColor);
}

void LineChecker::OnNotValid() {
  ShowColor(notValidColor);
}

void LineChecker::ShowColor(const engine::Color& color) {
  engine::Material* material = OwnMaterial();
  // The check runs ten times a second; an unchanged colour is left alone.
  if (material && material->color() != color) material->SetColor(color);
}

engine::Material* LineChecker::OwnMaterial() {
  if (!_material) {
    engine::MeshRenderer* renderer = meshRenderer();
    if (!renderer) return nullptr;
    _material = renderer->material();
  }
  return _material.get();
}
