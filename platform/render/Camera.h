#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/Ray.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClearFlags> {
  static constexpr std::array names{"SolidColor", "Depth", "Nothing"};
};

// A set of layers, one bit per layer. Data writes it as a whole number, as "Everything" or
// "Nothing", or as a list of layer names (["Default", "Ball"]).
struct LayerBits {
  uint32_t value = 0xFFFFFFFFu;
};
template <>
struct Codec<LayerBits> {
  static void Read(const Json& j, LayerBits& v, ReadContext& ctx);
};

// A perspective (or orthographic) view looking along its transform's +z. Cameras draw in
// ascending depth; the "UI" layer is drawn only by the canvas, never by a camera. Screen
// points are pixels with the origin at the bottom left; the screen is the engine's.
class Camera : public Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // The first active camera tagged "MainCamera"; null when there is none.
  static Camera* main();
  // Every active camera, in the order they would draw.
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  const Color& backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  uint32_t cullingMask() const { return cullingMask_.value; }
  void SetCullingMask(uint32_t mask) { cullingMask_.value = mask; }
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool o) { orthographic_ = o; }
  // Half the view's height in world units, for orthographic cameras.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  // Viewport as fractions of the screen: x, y, width, height.
  const Vector4& rect() const { return rect_; }
  void SetRect(const Vector4& r) { rect_ = r; }

  // The viewport in screen pixels (x, y, width, height).
  Vector4 pixelRect() const;
  float aspect() const;
  // Whether a layer is drawn by this camera (never the UI layer).
  bool DrawsLayer(int layer) const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  // The ray from the near plane through a screen pixel.
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  Ray ScreenPointToRay(Vector3 screenPoint) const { return ScreenPointToRay(Vector2(screenPoint)); }
  // Screen pixels in x and y; z is the distance in front of the camera in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The inverse: z of the screen point is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  // Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Ray ViewportPointToRay(Vector2 viewportPoint) const;

  template <class F>
  static void Fields(F& f) {
    f.Field("fieldOfView", &Camera::fieldOfView_);
    f.Field("nearClipPlane", &Camera::near_);
    f.Field("farClipPlane", &Camera::far_);
    f.Field("depth", &Camera::depth_);
    f.Field("backgroundColor", &Camera::background_);
    f.Field("clearFlags", &Camera::clearFlags_);
    f.Field("cullingMask", &Camera::cullingMask_);
    f.Field("orthographic", &Camera::orthographic_);
    f.Field("orthographicSize", &Camera::orthographicSize_);
    f.Field("rect", &Camera::rect_);
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  void CheckData(ReadContext& ctx) const;

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  LayerBits cullingMask_;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  Vector4 rect_{0, 0, 1, 1};
};

}  // namespace engine
