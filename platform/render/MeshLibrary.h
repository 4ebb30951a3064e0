#pragma once
#include <memory>
#include <string>

#include "platform/Fields.h"
#include "platform/Mesh.h"

namespace engine {

// Meshes named by data, shared by everyone who names them within one run:
//   "sphere[:SEGMENTS[:RINGS]]", "icosphere[:SUBDIVISIONS][:flat]", "box",
//   "roundedbox[:RADIUS[:SEGMENTS]]", "cylinder[:SEGMENTS]", "quad", and "meshes/NAME" for
//   data/meshes/NAME.json ({"vertices": [[x, y, z], ...], "triangles": [i, ...], and optional
//   "normals", "uv", "colors"; a triangle faces the way cross(b - a, c - a) points).
// "outline" names an extruded outline, which a MeshFilter builds from its own points and depth.
class MeshLibrary {
 public:
  struct Spec {
    enum class Kind { Sphere, Icosphere, Box, RoundedBox, Cylinder, Quad, Outline, File };
    Kind kind = Kind::Sphere;
    int segments =
        0;  // sphere segments / icosphere subdivisions / rounded-box and cylinder segments
    int rings = 0;
    float radius = 0;
    bool flat = false;
    std::string file;  // "meshes/NAME"
  };

  // Reads a mesh name; false, with the reason in `error`, when it names no mesh.
  static bool Parse(const std::string& name, Spec& spec, std::string& error);
  // The shared mesh of a name other than "outline"; throws DataError when it names none.
  static std::shared_ptr<Mesh> Get(const std::string& name);
  // Reads a mesh file's JSON; faults go through ctx.
  static Mesh ReadMesh(const Json& json, ReadContext& ctx);
  static constexpr const char* kNames =
      "sphere[:SEGMENTS[:RINGS]], icosphere[:N][:flat], box, roundedbox[:RADIUS[:SEGMENTS]], "
      "cylinder[:SEGMENTS], quad, outline or meshes/NAME";

  // How far off a coarser sphere's outline may stray, in pixels, before it shows.
  static constexpr float kLodTolerancePixels = 0.3f;
  // The largest radius in pixels at which a sphere of this many segments looks round.
  static float SphereRadiusFor(int segments);

 private:
  static Mesh Build(const Spec& spec);
  // A named sphere carries coarser spheres for the renderer to draw where it shows small.
  static void AddSphereLods(const Spec& spec, Mesh& mesh);
};

// A mesh named by data (as above, without "outline"), or an object in the mesh-file form.
template <>
struct Codec<std::shared_ptr<Mesh>> {
  static void Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx);
};

}  // namespace engine
