#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/Mesh.h"

namespace engine {

// Procedural meshes. All of them follow one convention: a triangle (a, b, c) faces the way
// cross(b - a, c - a) points, which in our left-handed space means it winds clockwise as seen
// from its front; the renderer culls the other side. A unit shape fits the cube from -0.5 to 0.5.
class MeshGenerator {
 public:
  // Latitude-longitude sphere; `segments` around, `rings` from pole to pole.
  static Mesh UvSphere(int segments = 32, int rings = 20, float radius = 0.5f);
  // Subdivided icosahedron: 10 * 4^n + 2 shared vertices, or 60 * 4^n when `flat` (one normal
  // per face, for faceted looks).
  static Mesh Icosphere(int subdivisions = 2, bool flat = false, float radius = 0.5f);
  static Mesh Box(Vector3 size = Vector3(1));
  // A box whose edges and corners are rounded with `radius` (clamped to the smallest half size).
  static Mesh RoundedBox(Vector3 size, float radius, int segments = 4);
  // Upright cylinder along y with flat caps.
  static Mesh Cylinder(int segments = 32, float radius = 0.5f, float height = 1.0f);
  // A rectangle in the x-y plane facing -z (towards a camera that looks along +z).
  static Mesh Quad(Vector2 size = Vector2(1));
  // A simple polygon in x-y extruded from z = -depth/2 (front cap) to z = +depth/2 (back cap).
  // Side normals are shared across corners flatter than `smoothAngle` degrees. The outline may
  // wind either way; it must have three or more points, an area and no self-crossing. Returns
  // an empty mesh and fills `error` when it cannot be built.
  static Mesh Extrude(std::span<const Vector2> outline, float depth, std::string* error = nullptr,
                      float smoothAngle = 30.0f);
  // A flat strip from `from` to `to` whose front faces `facing`; widths at both ends; uv.x runs
  // across the strip from 0 to uvScale.x and uv.y along it from 0 to uvScale.y.
  static Mesh Strip(Vector3 from, Vector3 to, float widthFrom, float widthTo, Vector2 uvScale,
                    Vector3 facing = Vector3(0, 0, -1));
  // Writes `mesh` as a strip in place (the line strip rebuilds its mesh without reallocating).
  static void StripInto(Mesh& mesh, Vector3 from, Vector3 to, float widthFrom, float widthTo,
                        Vector2 uvScale, Vector3 facing = Vector3(0, 0, -1));

  // Smooth normals from the triangles, weighted by area.
  static void RecalculateNormals(Mesh& mesh);
  // Gives every triangle its own three vertices and its face normal.
  static void FlatShade(Mesh& mesh);
  // Ear-clipping triangulation of a simple polygon of either winding; triangles come out
  // counter-clockwise in x-y. Empty when the polygon is degenerate or crosses itself.
  static std::vector<uint32_t> Triangulate(std::span<const Vector2> polygon);
  // Turns every triangle to face the way its vertex normals point, and drops triangles
  // without area.
  static void OrientToNormals(Mesh& mesh);
};

}  // namespace engine
