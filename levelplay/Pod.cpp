#include "levelplay/Pod.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "levelplay/BoomCam.h"
#include "levelplay/BoxSpan.h"
#include "levelplay/Events.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/NamedTween.h"

namespace {

void Align(engine::Camera& camera, const engine::Camera& to) {
  camera.transform().SetPosition(to.transform().position());
  camera.transform().SetRotation(to.transform().rotation());
  camera.SetFieldOfView(to.fieldOfView());
}

// A part that is not set is skipped, so a pod with only one of the two still shakes.
void ShakeAlongX(const engine::Ref<engine::GameObject>& part) {
  if (!part) return;
  engine::NamedTweenArgs args;
  args.x = 0.2f;
  args.time = 0.5f;
  engine::NamedTween::ShakePosition(*part, args);
}

// Drops the points that lie on the straight line through their neighbours.
std::vector<engine::Vector2> DropStraightRuns(const std::vector<engine::Vector2>& points) {
  // The outline is a closed loop, so the indices wrap and the first and last points are
  // neighbours. The cross product is twice the area of the triangle a, b, c: for (0,0), (0,1),
  // (0,2) it is 0 and b goes; with b at (0.1,1) it is 0.2 and b stays.
  std::vector<engine::Vector2> out;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const engine::Vector2 a = points[(i + n - 1) % n];
    const engine::Vector2 b = points[i];
    const engine::Vector2 c = points[(i + 1) % n];
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(cross) > 1e-5f) out.push_back(b);
  }
  return out;
}

// Returns hue, saturation and value, each from 0 to 1 for channels in that range. Grey has no
// largest channel to take a hue from and gets hue 0; black skips the division by its zero value.
engine::Vector3 ToHsv(const engine::Color& c) {
  const float hi = std::max({c.x, c.y, c.z});
  const float lo = std::min({c.x, c.y, c.z});
  const float d = hi - lo;
  float h = 0;
  if (d > 1e-6f) {
    if (hi == c.x) {
      h = std::fmod((c.y - c.z) / d, 6.0f);
    } else if (hi == c.y) {
      h = (c.z - c.x) / d + 2.0f;
    } else {
      h = (c.x - c.y) / d + 4.0f;
    }
    h /= 6.0f;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
    // which wraps to 0.917.
    if (h < 0) h += 1.0f;
  }
  return {h, hi > 0 ? d / hi : 0.0f, hi};
}

// Each channel is the value less a share of the saturation set by its distance from the hue. For h
// 0, s 1, v 1 the offsets 5, 3 and 1 give 1, 0 and 0, which is red. Alpha is 1.
engine::Color FromHsv(float h, float s, float v) {
  const auto f = [&](float n) {
    const float k = std::fmod(n + h * 6.0f, 6.0f);
    return v - v * s * std::clamp(std::min(k, 4.0f - k), 0.0f, 1.0f);
  };
  return {f(5), f(3), f(1), 1};
}

void Tint(engine::MeshRenderer& renderer, const engine::Color& c) {
  if (const auto& material = renderer.material()) material->SetColor(c);
}

}  // namespace

void Pod::Init() {
  // The panel comes before the camera check, so a pod without a camera still gets its back cut.
  CutBackPanel();
  if (!podCamera) {
    engine::Log::Error("Pod '" + name() + "' has no podCamera; its cameras stay where they are");
    return;
  }
  // The cameras must be aligned before the pod camera is widened below, or they would take over
  // the wide view of 100 instead of the resting one.
  if (engine::Camera* main = engine::Camera::main()) Align(*main, *podCamera);

  // Scenes are built with a boom camera; a scene without one still plays, only without it.
  BoomCam* boomCam = engine::FindObjectOfType<BoomCam>();
  engine::Camera* boomCamera = boomCam ? boomCam->GetComponent<engine::Camera>() : nullptr;
  if (boomCamera) {
    Align(*boomCamera, *podCamera);
  } else {
    engine::Log::Warning("Pod: no BoomCam camera in the scene");
  }

  // The resting view is saved first because the next line overwrites it; OnPlayGame zooms back to
  // this value.
  defaultFov = podCamera->fieldOfView();
  podCamera->SetFieldOfView(100);
  Events::TapToStart.Add(this, &Pod::OnPlayGame);
}

void Pod::OnPlayGame() {
  if (!podCamera) return;
  // A second start zooms again from the wide view; the earlier zoom must not keep writing.
  if (zoom_) zoom_->Kill();
  // The tween holds its own reference and tests it on each step, rather than reaching the camera
  // through the pod.
  const engine::Ref<engine::Camera> camera = podCamera;
  zoom_ = Value(0.8, 100, defaultFov, [camera](float fov) {
    if (camera) camera->SetFieldOfView(fov);
  });
  zoom_->SetEase(engine::EaseType::OutSine);
  zoom_->OnComplete([this] {
    if (OnFinishMove) OnFinishMove();
  });
}

void Pod::CleanUp() {
  Events::TapToStart.Remove(this, &Pod::OnPlayGame);
}

void Pod::CutBackPanel() {
  backOutline_.clear();
  if (!backPanel || !modelObject) return;
  // The walls are cut in the model's own frame, where a leaning pod stands upright.
  const engine::Matrix4 modelToWorld = modelObject->transform().localToWorldMatrix();
  struct Wall {
    const engine::BoxCollider* box;
    engine::Matrix4 fromModel;
  };
  std::vector<Wall> walls;
  float bottom = std::numeric_limits<float>::infinity();
  float top = -bottom;
  const engine::Matrix4 worldToModel = glm::inverse(modelToWorld);
  for (const engine::BoxCollider* box :
       modelObject->GetComponentsInChildren<engine::BoxCollider>()) {
    if (box->isTrigger()) continue;
    const engine::Matrix4 boxToWorld = box->transform().localToWorldMatrix();
    walls.push_back({box, glm::inverse(boxToWorld) * modelToWorld});
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 sign(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                 corner & 4 ? 0.5f : -0.5f);
      const engine::Vector3 local = box->center() + sign * box->size();
      const float y = (worldToModel * boxToWorld * engine::Vector4(local, 1)).y;
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }
  if (walls.size() < 2) return;

  // Row by row, the panel runs from the inner face of the outermost wall on the left to that of
  // the outermost wall on the right; ledges, pillars and steps in between stand in front of it.
  // It reaches a little under the walls, so no gap shows along their inner faces.
  constexpr float kRow = 0.04f;
  constexpr float kUnderWall = 0.09f;
  // Rows are counted, not stepped through in floats: on walls far from the origin a float step
  // of 0.04 stops moving. A pod taller than the rows allow is cut in coarser rows.
  constexpr int kMaxRows = 2000;
  const float height = top - bottom;
  if (!(height > 0) || !std::isfinite(height)) return;
  const int rows = static_cast<int>(
      std::min(std::floor(height / kRow - 0.5f) + 1.0f, static_cast<float>(kMaxRows)));
  const float step = std::max(kRow, height / static_cast<float>(kMaxRows));
  std::vector<engine::Vector2> left, right;
  left.reserve(static_cast<size_t>(std::max(rows, 0)));
  right.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int row = 0; row < rows; ++row) {
    const float y = bottom + step * (static_cast<float>(row) + 0.5f);
    const Wall* outerLeft = nullptr;
    const Wall* outerRight = nullptr;
    BoxSpan leftSpan{}, rightSpan{};
    for (const Wall& wall : walls) {
      const BoxSpan span = SpanThrough(*wall.box, wall.fromModel, y);
      if (span.lo > span.hi) continue;
      if (!outerLeft || span.lo < leftSpan.lo) {
        outerLeft = &wall;
        leftSpan = span;
      }
      if (!outerRight || span.hi > rightSpan.hi) {
        outerRight = &wall;
        rightSpan = span;
      }
    }
    if (!outerLeft || outerLeft == outerRight || rightSpan.lo - leftSpan.hi < 0.05f) continue;
    left.emplace_back(leftSpan.hi - kUnderWall, y);
    right.emplace_back(rightSpan.lo + kUnderWall, y);
  }
  if (left.size() < 2) return;
  // The bottom and top rows reach the floor's underside and the rims.
  left.front().y = right.front().y = bottom;
  left.back().y = right.back().y = top;

  std::vector<engine::Vector2> outline(left.begin(), left.end());
  outline.insert(outline.end(), right.rbegin(), right.rend());
  outline = DropStraightRuns(outline);

  const engine::Matrix4 toPanel =
      glm::inverse(backPanel->transform().localToWorldMatrix()) * modelToWorld;
  std::vector<engine::Vector2> points;
  points.reserve(outline.size());
  for (const engine::Vector2& p : outline) {
    const engine::Vector3 world(modelToWorld * engine::Vector4(p, 0, 1));
    backOutline_.emplace_back(world.x, world.y);
    points.emplace_back(toPanel * engine::Vector4(p, 0, 1));
  }
  std::string error;
  if (!backPanel->SetOutline(std::move(points), 0.02f, &error)) {
    engine::Log::Warning("Pod '" + name() + "': the back panel keeps its shape: " + error);
    backOutline_.clear();
  }
}

void Pod::ApplyPalette(const engine::Color& backdrop) {
  const engine::Vector3 hsv = ToHsv(backdrop);
  // A grey backdrop has no hue to give; its pod stays neutral.
  const float s = std::min(hsv.y * 10.0f, 1.0f);
  // Only the hue and the damped saturation come from the backdrop; its brightness is not used. A
  // saturation of 0.1 or more counts in full, while 0.05 halves the tints, so the wall gets 0.17
  // instead of 0.34.
  const engine::Color wall = FromHsv(hsv.x, 0.34f * s, 0.97f);
  const engine::Color panel = FromHsv(hsv.x, 0.05f * s, 1.0f);
  const engine::Color trim = FromHsv(hsv.x, 0.6f * s, 0.4f);
  // The panel is told from the trim by its renderer's address. Without a back panel this is null
  // and every painted part gets the trim colour.
  engine::MeshRenderer* back =
      backPanel ? backPanel->GetComponent<engine::MeshRenderer>() : nullptr;
  if (modelObject) {
    for (engine::MeshRenderer* r : modelObject->GetComponentsInChildren<engine::MeshRenderer>())
      Tint(*r, wall);
  }
  if (paintObject) {
    for (engine::MeshRenderer* r : paintObject->GetComponentsInChildren<engine::MeshRenderer>())
      Tint(*r, r == back ? panel : trim);
  }
}

// The wall colliders sit under the model and move with it; the paint is shaken by the same amount
// and for the same time.
void Pod::Shake() {
  ShakeAlongX(paintObject);
  ShakeAlongX(modelObject);
}
