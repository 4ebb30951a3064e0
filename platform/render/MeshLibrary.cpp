/*
 * Turns mesh names and JSON objects from data files into Mesh objects. A name goes through Parse,
 * which checks it and fills a Spec; Get then returns the mesh already held in the render context
 * under that name, or generates or loads one and stores it there. Codec::Read is the entry from
 * JSON fields: it hands strings to Get and objects straight to ReadMesh, which also serves mesh
 * files. Generated spheres also pick up coarser versions of themselves before they are stored.
 */
#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/RenderContext.h"

namespace engine {

namespace {

// Empty parts are kept, so "sphere:" gives "sphere" and "", and the empty argument is then refused
// by ToInt instead of passing unnoticed. The result has at least one part even for an empty
// string, which lets Parse read p[0] unchecked.
std::vector<std::string> SplitColons(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = s.find(':', start);
    parts.push_back(
        s.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return parts;
}

// The whole string must be one number in range: "12x", "" and a value too big for int all fail. On
// failure `out` keeps its earlier value.
bool ToInt(const std::string& s, int lo, int hi, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ToFloat(const std::string& s, float lo, float hi, float& out) {
  // strtof consumes nothing from an empty string, so the end check below would pass and yield 0.
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

struct MeshData {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> triangles;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  template <class F>
  static void Fields(F& f) {
    f.Field("vertices", &MeshData::vertices);
    f.Field("triangles", &MeshData::triangles);
    f.Field("normals", &MeshData::normals);
    f.Field("uv", &MeshData::uv);
    f.Field("colors", &MeshData::colors);
  }
};

}  // namespace

bool MeshLibrary::Parse(const std::string& name, Spec& spec, std::string& error) {
  // Clears whatever an earlier use left behind, so fields that a kind does not set hold their
  // defaults.
  spec = Spec{};
  const auto bad = [&](const std::string& why) {
    error = "'" + name + "' " + why;
    return false;
  };
  // Tested before the split at colons, so a file name is taken whole.
  if (name.rfind("meshes/", 0) == 0) {
    const std::string rest = name.substr(7);
    if (rest.empty() || rest.find("..") != std::string::npos)
      return bad("is not a mesh file name (expected meshes/NAME)");
    spec.kind = Spec::Kind::File;
    spec.file = name;
    return true;
  }
  const std::vector<std::string> p = SplitColons(name);
  const std::string& kind = p[0];
  const size_t args = p.size() - 1;
  if (kind == "sphere") {
    // Balls are small on a phone screen; per-pixel lighting hides the facets, and a software
    // renderer pays for every vertex of three hundred of them.
    spec.kind = Spec::Kind::Sphere;
    spec.segments = 24;
    spec.rings = 16;
    if (args > 2) return bad("takes at most segments and rings (sphere:32:20)");
    if (args >= 1 && !ToInt(p[1], 3, 256, spec.segments))
      return bad("needs a whole number of segments from 3 to 256");
    if (args >= 2 && !ToInt(p[2], 2, 256, spec.rings))
      return bad("needs a whole number of rings from 2 to 256");
    // With only segments given, rings follow at five eighths: sphere:32 gets 20, and sphere:3
    // computes 1 and is raised to 2. Plain "sphere" skips this and keeps 16 rings, while
    // "sphere:24" gets 15.
    if (args == 1) spec.rings = std::max(2, spec.segments * 5 / 8);
    return true;
  }
  if (kind == "icosphere") {
    spec.kind = Spec::Kind::Icosphere;
    spec.segments = 2;
    // A number may stand only first and "flat" only last. So icosphere:flat and icosphere:3:flat
    // pass, while icosphere:flat:3 fails at its first argument and icosphere:3:2 at its second.
    for (size_t i = 1; i < p.size(); ++i) {
      if (p[i] == "flat" && i == p.size() - 1) {
        spec.flat = true;
      } else if (i != 1 || !ToInt(p[i], 0, 6, spec.segments)) {
        return bad("expects icosphere[:SUBDIVISIONS from 0 to 6][:flat]");
      }
    }
    return true;
  }
  if (kind == "box" || kind == "quad") {
    if (args) return bad("takes no parameters");
    spec.kind = kind == "box" ? Spec::Kind::Box : Spec::Kind::Quad;
    return true;
  }
  if (kind == "roundedbox") {
    spec.kind = Spec::Kind::RoundedBox;
    spec.radius = 0.1f;
    spec.segments = 4;
    if (args > 2) return bad("takes at most a radius and segments (roundedbox:0.1:4)");
    if (args >= 1 && !ToFloat(p[1], 0.0f, 0.5f, spec.radius))
      return bad("needs a radius from 0 to 0.5");
    if (args >= 2 && !ToInt(p[2], 1, 32, spec.segments))
      return bad("needs a whole number of segments from 1 to 32");
    return true;
  }
  if (kind == "cylinder") {
    spec.kind = Spec::Kind::Cylinder;
    spec.segments = 32;
    if (args > 1) return bad("takes at most a number of segments (cylinder:24)");
    if (args == 1 && !ToInt(p[1], 3, 256, spec.segments))
      return bad("needs a whole number of segments from 3 to 256");
    return true;
  }
  if (kind == "outline") {
    if (args) return bad("takes no parameters (its points and depth are fields)");
    spec.kind = Spec::Kind::Outline;
    return true;
  }
  return bad(std::string("is not a mesh; expected ") + kNames);
}

Mesh MeshLibrary::Build(const Spec& s) {
  switch (s.kind) {
    case Spec::Kind::Sphere:
      return MeshGenerator::UvSphere(s.segments, s.rings);
    case Spec::Kind::Icosphere:
      return MeshGenerator::Icosphere(s.segments, s.flat);
    case Spec::Kind::Box:
      return MeshGenerator::Box();
    case Spec::Kind::RoundedBox:
      return MeshGenerator::RoundedBox(Vector3(1), s.radius, s.segments);
    case Spec::Kind::Cylinder:
      return MeshGenerator::Cylinder(s.segments);
    case Spec::Kind::Quad:
      return MeshGenerator::Quad();
    // Get deals with both kinds before it would call Build, so the empty mesh is not reached from
    // there.
    case Spec::Kind::Outline:
    case Spec::Kind::File:
      break;
  }
  return {};
}

Mesh MeshLibrary::ReadMesh(const Json& json, ReadContext& ctx) {
  MeshData d;
  ReadFields(json, d, ctx, {"$schema", "name"});
  const auto fail = [&](const char* field, const std::string& why) {
    FieldScope scope(ctx, field);
    ctx.Fail(why);
  };
  if (d.vertices.empty()) fail("vertices", "a mesh needs vertices");
  if (d.triangles.empty() || d.triangles.size() % 3 != 0)
    fail("triangles", "expected three vertex indices per triangle");
  // Indices are checked against the vertex count before anything follows them; RecalculateNormals
  // below works from these triangles.
  for (size_t i = 0; i < d.triangles.size(); ++i) {
    if (d.triangles[i] >= d.vertices.size())
      fail("triangles", "index " + std::to_string(d.triangles[i]) + " at position " +
                            std::to_string(i) + " is past the last vertex");
  }
  // A count of zero means the optional array was left out, which is accepted.
  const auto sameCount = [&](size_t n, const char* field) {
    if (n != 0 && n != d.vertices.size()) fail(field, "expected one entry per vertex");
  };
  sameCount(d.normals.size(), "normals");
  sameCount(d.uv.size(), "uv");
  sameCount(d.colors.size(), "colors");
  for (const Vector3& v : d.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      fail("vertices", "a vertex is not a number");
  }
  Mesh m;
  m.vertices = std::move(d.vertices);
  m.indices = std::move(d.triangles);
  // The size comes from m.vertices because d.vertices has already been moved from. Missing uv
  // become zeros, one per vertex, whereas missing colors stay an empty array.
  m.uv = d.uv.empty() ? std::vector<Vector2>(m.vertices.size(), Vector2(0)) : std::move(d.uv);
  m.colors = std::move(d.colors);
  // Has to follow the moves above, since the normals are computed from the vertices and indices in
  // m.
  if (d.normals.empty()) {
    MeshGenerator::RecalculateNormals(m);
  } else {
    m.normals = std::move(d.normals);
    for (Vector3& n : m.normals) {
      const float len = glm::length(n);
      // Given normals are scaled to unit length, so (0, 0, 2) becomes (0, 0, 1). One that is
      // nearly zero or not finite has no usable direction and becomes straight up.
      n = len > 1e-12f && std::isfinite(len) ? n / len : Vector3(0, 1, 0);
    }
  }
  m.version = 1;
  return m;
}

// The result grows roughly with the square of the segments: 12 give about 8.8 pixels, 24 about 35.
// `segments` must not be zero.
float MeshLibrary::SphereRadiusFor(int segments) {
  // A silhouette of N straight sides strays from the circle by r (1 - cos(pi / N)); a third of a
  // pixel does not show, even where edge smoothing sharpens it.
  return kLodTolerancePixels / (1.0f - std::cos(glm::pi<float>() / static_cast<float>(segments)));
}

void MeshLibrary::AddSphereLods(const Spec& spec, Mesh& mesh) {
  // Runs from coarse to fine, so the first count that reaches the sphere's own ends the loop. A
  // default sphere of 24 gets 12, 16 and 20; one of 12 or fewer gets none.
  for (int segments : {12, 16, 20, 24, 32}) {
    if (segments >= spec.segments) break;
    // As many rings for their segments as the named sphere has, and an even count, so that a
    // ring runs along the equator where the outline is.
    int rings = std::max(6, (spec.rings * segments + spec.segments - 1) / spec.segments);
    // For the default 24 by 16 sphere, 16 segments need 10.67 rings, which rounds up to 11 and
    // then to 12. The threshold stored below is pixels per mesh unit: for 12 segments, 8.8 / 0.5,
    // or about 17.6.
    rings += rings % 2;
    auto lod = std::make_shared<Mesh>(MeshGenerator::UvSphere(segments, rings));
    lod->name = "sphere:" + std::to_string(segments) + ":" + std::to_string(rings);
    // The generated spheres have a radius of half a unit.
    mesh.lods.push_back({SphereRadiusFor(segments) / 0.5f, std::move(lod)});
  }
}

// The key is the exact spelling, so "sphere" and "sphere:24:16" are two meshes of the same shape.
// Callers share the stored object, and a change through one pointer shows for all. Without a
// current engine nothing is stored and each call builds anew.
std::shared_ptr<Mesh> MeshLibrary::Get(const std::string& name) {
  Spec spec;
  std::string error;
  if (!Parse(name, spec, error)) throw DataError(error);
  if (spec.kind == Spec::Kind::Outline)
    throw DataError("'outline' is built by a MeshFilter from its points and depth");
  Engine* engine = Engine::CurrentOrNull();
  RenderContext* rc = engine ? &RenderContext::Of(*engine) : nullptr;
  if (rc) {
    if (auto it = rc->meshes.find(name); it != rc->meshes.end()) return it->second;
  }
  std::shared_ptr<Mesh> mesh;
  if (spec.kind == Spec::Kind::File) {
    if (!engine) throw DataError("'" + name + "': mesh files need a running engine");
    AssetDatabase& assets = engine->assets();
    ReadContext ctx;
    ctx.file = assets.PathOf(spec.file + ".json");
    ctx.objectPath = spec.file;
    mesh = std::make_shared<Mesh>(ReadMesh(*assets.LoadJson(spec.file + ".json"), ctx));
  } else {
    mesh = std::make_shared<Mesh>(Build(spec));
    if (spec.kind == Spec::Kind::Sphere) AddSphereLods(spec, *mesh);
  }
  mesh->name = name;
  // Reached only once the mesh is complete, so a load that throws leaves no entry and a later call
  // tries again.
  if (rc) rc->meshes[name] = mesh;
  return mesh;
}

void Codec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  // An inline mesh belongs to this field alone: it does not enter the shared meshes, even when it
  // carries a name.
  if (j.is_object()) {
    v = std::make_shared<Mesh>(MeshLibrary::ReadMesh(j, ctx));
    if (j.contains("name") && j["name"].is_string()) v->name = j["name"].get<std::string>();
    return;
  }
  if (!j.is_string()) ctx.Fail(std::string("expected a mesh name: ") + MeshLibrary::kNames);
  // A DataError from Get is passed on through the ctx of the JSON that holds the name.
  try {
    v = MeshLibrary::Get(j.get<std::string>());
  } catch (const DataError& e) {
    ctx.Fail(e.what());
  }
}

}  // namespace engine
