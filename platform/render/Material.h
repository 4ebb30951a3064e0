#pragma once
#include <memory>
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace engine {

struct Texture;

enum class RenderMode { Opaque, Transparent };
enum class CullMode { Back, Off, Front };

template <>
struct EnumNames<RenderMode> {
  static constexpr std::array names{"Opaque", "Transparent"};
};
template <>
struct EnumNames<CullMode> {
  static constexpr std::array names{"Back", "Off", "Front"};
};

// How a surface looks: read from data/materials/NAME.json (or written inline) and shared by
// every renderer that names it, until a renderer asks for its own instance.
class Material {
 public:
  Material() = default;
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float smoothness() const { return smoothness_; }
  void SetSmoothness(float s) { smoothness_ = s; }
  float metallic() const { return metallic_; }
  void SetMetallic(float m) { metallic_ = m; }
  const Color& emission() const { return emission_; }
  void SetEmission(const Color& c) { emission_ = c; }
  float rim() const { return rim_; }
  void SetRim(float r) { rim_ = r; }
  // How much brighter faces that look up are than those that face the viewer (0: no
  // difference): the tops of steps and shelves read apart from their fronts.
  float topLight() const { return topLight_; }
  void SetTopLight(float t) { topLight_ = t; }
  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  bool transparent() const { return renderMode_ == RenderMode::Transparent; }
  CullMode cull() const { return cull_; }
  void SetCull(CullMode c) { cull_ = c; }
  bool unlit() const { return unlit_; }
  void SetUnlit(bool u) { unlit_ = u; }
  bool vertexColors() const { return vertexColors_; }
  void SetVertexColors(bool v) { vertexColors_ = v; }
  // A PNG under data/ ("sprites/dash.png") or a built-in pattern ("builtin:dashes",
  // "builtin:white"); empty for none. The pixels load when something first draws.
  const std::string& texturePath() const { return texturePath_; }
  void SetTexturePath(std::string path) { texturePath_ = std::move(path); }
  const Vector2& textureScale() const { return textureScale_; }
  void SetTextureScale(const Vector2& s) { textureScale_ = s; }
  // Draw order among transparent surfaces; higher draws later.
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int q) { renderQueue_ = q; }

  template <class F>
  static void Fields(F& f) {
    f.Field("name", &Material::name_);
    f.Field("color", &Material::color_);
    f.Field("smoothness", &Material::smoothness_);
    f.Field("glossiness", &Material::smoothness_);
    f.Field("metallic", &Material::metallic_);
    f.Field("emission", &Material::emission_);
    f.Field("rim", &Material::rim_);
    f.Field("topLight", &Material::topLight_);
    f.Field("renderMode", &Material::renderMode_);
    f.Field("cull", &Material::cull_);
    f.Field("unlit", &Material::unlit_);
    f.Field("vertexColors", &Material::vertexColors_);
    f.Field("texture", &Material::texturePath_);
    f.Field("textureScale", &Material::textureScale_);
    f.Field("renderQueue", &Material::renderQueue_);
  }

  // Checks values that a data file may get wrong; empty when the material is sound, else the
  // field at fault and why, as "field: reason".
  std::string Problem() const;

 private:
  std::string name_;
  Color color_{1, 1, 1, 1};
  float smoothness_ = 0.5f;
  float metallic_ = 0.0f;
  Color emission_{0, 0, 0, 1};
  float rim_ = 0.35f;
  float topLight_ = 0;
  RenderMode renderMode_ = RenderMode::Opaque;
  CullMode cull_ = CullMode::Back;
  bool unlit_ = false;
  bool vertexColors_ = true;
  std::string texturePath_;
  Vector2 textureScale_{1, 1};
  int renderQueue_ = 0;
};

// The material every renderer without one draws with.
std::shared_ptr<Material> DefaultMaterial();

// A material named by data: "materials/NAME" (or just "NAME") for data/materials/NAME.json,
// shared by every reader within one run, or an object of material fields for a material of
// its own.
template <>
struct Codec<std::shared_ptr<Material>> {
  static void Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx);
};

// Loads a shared material by name; throws DataError naming the file when it is missing or bad.
std::shared_ptr<Material> LoadMaterial(const std::string& name);

}  // namespace engine
