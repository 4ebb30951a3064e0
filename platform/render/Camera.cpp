/*
 * Turns a camera's settings and transform into view and projection matrices, and converts points
 * between world, viewport and screen with them. Enabled cameras register in the render context's
 * list, which main and allCameras read. The conversions all rest on pixelRect, worldToCameraMatrix
 * and projectionMatrix, computed afresh on each call, so a moved camera or resized screen takes
 * effect at once. Layer masks and field limits are checked as data is read.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Layers.h"
#include "platform/Transform.h"
#include "platform/render/RenderContext.h"

namespace engine {

void Codec<LayerBits>::Read(const Json& j, LayerBits& v, ReadContext& ctx) {
  if (j.is_number_integer()) {
    const int64_t n = j.get<int64_t>();
    // -1 is the one negative accepted and sets all 32 bits, the same mask as 4294967295.
    if (n < -1 || n > 0xFFFFFFFFll) ctx.Fail("expected a layer mask of 32 bits");
    v.value = n == -1 ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "Everything") {
      v.value = 0xFFFFFFFFu;
      return;
    }
    if (s == "Nothing") {
      v.value = 0;
      return;
    }
  }
  if (!j.is_array())
    ctx.Fail("expected \"Everything\", \"Nothing\", a list of layer names or a whole number");
  uint32_t bits = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    FieldScope scope(ctx, "[" + std::to_string(i) + "]");
    if (!j[i].is_string()) ctx.Fail("expected a layer name");
    const int layer = LayerMask::NameToLayer(j[i].get<std::string>());
    if (layer < 0) ctx.Fail("unknown layer '" + j[i].get<std::string>() + "'");
    // Layers 0 and 8 give 0x101. A repeated name changes nothing, and an empty list gives 0, like
    // "Nothing".
    bits |= 1u << layer;
  }
  v.value = bits;
}

void Camera::OnEnable() {
  RenderContext::Of(Engine::Current()).cameras.Add(this);
}

void Camera::OnDisable() {
  // Without an engine or render context there is no list to leave, so disabling is then a no-op.
  if (Engine* e = Engine::CurrentOrNull()) {
    if (RenderContext* rc = RenderContext::Find(*e)) rc->cameras.Remove(this);
  }
}

Camera* Camera::main() {
  RenderContext* rc = RenderContext::Current();
  if (!rc) return nullptr;
  for (Camera* c : rc->cameras.items()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  RenderContext* rc = RenderContext::Current();
  if (!rc) return {};
  std::vector<Camera*> out = rc->cameras.items();
  // Sorts a copy, leaving the registered order that main searches untouched. Cameras of equal
  // depth keep that order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

void Camera::CheckData(ReadContext& ctx) const {
  const auto fail = [&](const char* field, const char* why) {
    FieldScope scope(ctx, field);
    ctx.Fail(why);
  };
  // The conditions are written as negated comparisons so that NaN fails them as well.
  if (!(fieldOfView_ > 0 && fieldOfView_ < 180))
    fail("fieldOfView", "expected degrees between 0 and 180");
  if (!(near_ > 0)) fail("nearClipPlane", "expected a distance greater than 0");
  if (!(far_ > near_) || !std::isfinite(far_))
    fail("farClipPlane", "expected a distance beyond the near plane");
  if (!(orthographicSize_ > 0)) fail("orthographicSize", "expected a size greater than 0");
  if (!(rect_.z > 0 && rect_.w > 0)) fail("rect", "expected a width and height greater than 0");
}

Vector4 Camera::pixelRect() const {
  const Engine& e = Engine::Current();
  // Sizes are held to at least one pixel so that aspect never divides by zero. On a 540 x 960
  // screen, a rect of (0, 0.5, 1, 0.5) gives (0, 480, 540, 480).
  const float w = static_cast<float>(std::max(e.screenWidth, 1));
  const float h = static_cast<float>(std::max(e.screenHeight, 1));
  return Vector4(rect_.x * w, rect_.y * h, std::max(rect_.z * w, 1.0f),
                 std::max(rect_.w * h, 1.0f));
}

float Camera::aspect() const {
  const Vector4 r = pixelRect();
  return r.z / r.w;
}

bool Camera::DrawsLayer(int layer) const {
  // The range test must precede the shift, which is undefined for negative counts or counts above
  // 31.
  if (layer == LayerMask::UI || layer < 0 || layer > 31) return false;
  return (cullingMask_.value >> layer) & 1u;
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Inverts the camera's pose directly: move by the negated position, then turn by the conjugate
  // of the unit rotation. Scale is left out, so view depth stays in world units.
  return glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation()))) *
         glm::translate(Matrix4(1.0f), -t.position());
}

Matrix4 Camera::projectionMatrix() const {
  const float a = aspect();
  // The setters bypass CheckData, so the planes are kept apart here: near 0.3 with far 0 gives a
  // far plane of 0.301.
  const float n = std::max(near_, 1e-4f);
  const float f = std::max(far_, n + 1e-3f);
  if (orthographic_) {
    const float s = orthographicSize_;
    return glm::orthoLH_NO(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView_, 0.01f, 179.0f)), a, n, f);
}

Ray Camera::ViewportPointToRay(Vector2 vp) const {
  const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  const Vector2 ndc = vp * 2.0f - 1.0f;
  // Clip depth runs from -1 at the near plane to 1 at the far plane. Unprojecting both ends, each
  // divided by its own w, gives two world points on the ray.
  Vector4 n = inv * Vector4(ndc, -1, 1);
  Vector4 f = inv * Vector4(ndc, 1, 1);
  n /= n.w;
  f /= f.w;
  Ray r;
  r.origin = Vector3(n);
  r.direction = glm::normalize(Vector3(f) - Vector3(n));
  return r;
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  const Vector4 pr = pixelRect();
  return ViewportPointToRay((screenPoint - Vector2(pr.x, pr.y)) / Vector2(pr.z, pr.w));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Matrix4 view = worldToCameraMatrix();
  const Vector4 cam = view * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * cam;
  // In perspective, w is the depth in front of the camera and reaches 0 in the camera's own plane;
  // the substitute keeps the division finite. Points behind the camera still get x and y, so
  // callers must look at the sign of z.
  if (std::abs(clip.w) < 1e-12f) clip.w = 1e-12f;
  const Vector2 ndc = Vector2(clip) / clip.w;
  return Vector3(ndc * 0.5f + 0.5f, cam.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 vp = WorldToViewportPoint(world);
  const Vector4 pr = pixelRect();
  return Vector3(pr.x + vp.x * pr.z, pr.y + vp.y * pr.w, vp.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
  const Vector4 pr = pixelRect();
  const Vector2 vp = (Vector2(screenPoint) - Vector2(pr.x, pr.y)) / Vector2(pr.z, pr.w);
  const Vector2 ndc = vp * 2.0f - 1.0f;
  Vector4 p = glm::inverse(projectionMatrix()) * Vector4(ndc, -1, 1);
  p /= p.w;
  Vector3 cam(p);
  if (orthographic_) {
    cam.z = screenPoint.z;
  } else {
    // Perspective rays meet at the camera, so scaling the near-plane point slides it along its
    // ray: from depth 0.3 to 6 is a factor of 20. Orthographic rays are parallel, so above only z
    // changes.
    cam *= screenPoint.z / cam.z;
  }
  return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(cam, 1));
}

}  // namespace engine
