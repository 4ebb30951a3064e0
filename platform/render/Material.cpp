/*
 * Reads, checks and shares materials. The Codec takes a JSON value: a name goes to LoadMaterial,
 * which returns one shared object per path from the render context's map, while an inline object
 * becomes a material of its own outside that map. Both ways run Check after the fields are read,
 * so a bad value is reported under its field's name.
 */
#include "platform/render/Material.h"

#include <cmath>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/render/RenderContext.h"
#include "platform/render/TextureLibrary.h"

namespace engine {

namespace {

bool Finite(const Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Names the first faulty field and fails there, so the message points at the right key.
void Check(const Material& m, ReadContext& ctx) {
  const std::string problem = m.Problem();
  if (problem.empty()) return;
  const size_t colon = problem.find(':');
  FieldScope scope(ctx, problem.substr(0, colon));
  // Skips the colon and the space after it: "rim: expected..." splits into "rim" and
  // "expected...". Texts from Problem must keep that form.
  ctx.Fail(problem.substr(colon + 2));
}

// "steel" becomes "materials/steel", so the short and the long name share one entry in the map.
std::string MaterialPath(const std::string& name) {
  return name.find('/') == std::string::npos ? "materials/" + name : name;
}

}  // namespace

// Returns the first fault found. The range tests are negated so that NaN fails them too. Whether a
// texture file exists can be checked only while an engine is current.
std::string Material::Problem() const {
  if (!Finite(color_)) return "color: not a number";
  if (!(smoothness_ >= 0 && smoothness_ <= 1)) return "smoothness: expected a value from 0 to 1";
  if (!(metallic_ >= 0 && metallic_ <= 1)) return "metallic: expected a value from 0 to 1";
  if (!(rim_ >= 0 && rim_ <= 4)) return "rim: expected a value from 0 to 4";
  if (!(topLight_ >= 0 && topLight_ <= 1)) return "topLight: expected a value from 0 to 1";
  if (!Finite(emission_)) return "emission: not a number";
  if (!std::isfinite(textureScale_.x) || !std::isfinite(textureScale_.y))
    return "textureScale: not a number";
  if (!texturePath_.empty()) {
    if (TextureLibrary::IsBuiltin(texturePath_)) {
      if (!TextureLibrary::BuiltinExists(texturePath_))
        return "texture: no built-in texture '" + texturePath_ + "' (there are " +
               TextureLibrary::BuiltinNames() + ")";
    } else if (texturePath_.find("..") != std::string::npos) {
      return "texture: a texture path may not leave the data folder";
    } else if (Engine* e = Engine::CurrentOrNull(); e && !e->assets().Exists(texturePath_)) {
      return "texture: no file '" + texturePath_ + "' under the data folder";
    }
  }
  return {};
}

// Made on the first call and the same object ever after, so a change made through one caller's
// pointer shows for the others.
std::shared_ptr<Material> DefaultMaterial() {
  static const std::shared_ptr<Material> fallback = [] {
    auto m = std::make_shared<Material>();
    m->SetName("Default");
    m->SetColor(Color(0.85f, 0.85f, 0.85f, 1));
    return m;
  }();
  return fallback;
}

// Needs a current engine. The material enters the map only after its check, so a load that throws
// leaves no entry behind and the next call reads the file again.
std::shared_ptr<Material> LoadMaterial(const std::string& name) {
  const std::string path = MaterialPath(name);
  RenderContext& rc = RenderContext::Of(Engine::Current());
  if (auto it = rc.materials.find(path); it != rc.materials.end()) return it->second;
  AssetDatabase& assets = CurrentAssets();
  ReadContext ctx;
  ctx.file = assets.PathOf(path + ".json");
  ctx.objectPath = path;
  if (path.find("..") != std::string::npos)
    ctx.Fail("a material path may not leave the data folder");
  auto json = assets.LoadJson(path + ".json");
  auto material = std::make_shared<Material>();
  // The last part of the path is the default name, "steel" for "materials/steel"; a "name" field
  // in the file replaces it, since fields are read afterwards.
  material->SetName(path.substr(path.rfind('/') + 1));
  ReadFields(*json, *material, ctx, {"$schema"});
  Check(*material, ctx);
  rc.materials[path] = material;
  return material;
}

void Codec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v,
                                            ReadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_object()) {
    // Fills a fresh object instead of the one v holds, which may be shared with other readers; v
    // changes only once the check has passed.
    auto material = std::make_shared<Material>();
    ReadFields(j, *material, ctx);
    Check(*material, ctx);
    v = std::move(material);
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty())
    ctx.Fail("expected a material name (\"materials/NAME\") or an object of material fields");
  const std::string name = j.get<std::string>();
  try {
    // Reports the failure again through the reader's own context, so the message covers the place
    // that named the material as well as the fault in it.
    v = LoadMaterial(name);
  } catch (const DataError& e) {
    ctx.Fail("cannot use material '" + name + "': " + e.what());
  }
}

}  // namespace engine
