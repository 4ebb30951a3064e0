/*
 * Builds simple shapes as indexed triangle meshes and supplies the steps they share. The shape
 * builders lay down vertices with outward normals and pay little heed to winding; OrientToNormals
 * then turns each triangle to agree with its normals and drops those without area. Extrude gets
 * its end caps from Triangulate, which works on a plain 2D outline. RecalculateNormals, FlatShade
 * and StripInto change a given mesh in place, and they expect or write indices that lie within the
 * vertex list.
 */
#include "platform/render/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr float kPi = glm::pi<float>();

uint32_t Index(size_t i) {
  return static_cast<uint32_t>(i);
}

// Grows the three arrays together, since users of a mesh ignore normals or uv whose count differs
// from the vertices.
void AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(uv);
}

// Takes the corners in order around the quad and splits it along a-c: 0, 1, 2, 3 gives the
// triangles 0, 1, 2 and 0, 2, 3.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Sums the cross products of neighbouring corners, wrapping from the last to the first.
// Counter-clockwise outlines give a positive area: the unit square (0,0), (1,0), (1,1), (0,1) sums
// to 2 and gives 1, and in reverse order it gives -1.
float SignedArea(std::span<const Vector2> p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Positive when b turns left from a, zero when the two are parallel.
float Cross2(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

// True only when each segment's ends lie strictly on opposite sides of the other. Segments that
// merely touch or lie along one line give a zero somewhere and do not count as crossing.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross2(b - a, c - a);
  const float d2 = Cross2(b - a, d - a);
  const float d3 = Cross2(d - c, a - c);
  const float d4 = Cross2(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Counter-clockwise triangle; points on an edge count as inside so no ear swallows a vertex.
  return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

}  // namespace

// Makes winding follow the vertex normals, so normals must be right before this runs. If their
// count does not match the vertices, triangles are kept as wound and only those without area are
// removed.
void MeshGenerator::OrientToNormals(Mesh& mesh) {
  std::vector<uint32_t> kept;
  kept.reserve(mesh.indices.size());
  const bool haveNormals = mesh.normals.size() == mesh.vertices.size();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    const Vector3 cr =
        glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    // Compares a squared length: a cross product shorter than 1e-8 marks a triangle with next to
    // no area, whose direction would be meaningless.
    if (glm::dot(cr, cr) < 1e-16f) continue;
    if (haveNormals) {
      // The sum need not be normalised, because only the sign of the dot product is used.
      const Vector3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
      if (glm::dot(cr, n) < 0) std::swap(b, c);
    }
    kept.insert(kept.end(), {a, b, c});
  }
  mesh.indices = std::move(kept);
}

// The cross product is twice as long as the triangle's area, so summing it unnormalised lets large
// triangles weigh more in a shared vertex's normal. Vertices that no triangle uses, or whose sum
// cancels out, get an upward normal.
void MeshGenerator::RecalculateNormals(Mesh& mesh) {
  mesh.normals.assign(mesh.vertices.size(), Vector3(0));
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    const Vector3 n =
        glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    mesh.normals[a] += n;
    mesh.normals[b] += n;
    mesh.normals[c] += n;
  }
  for (Vector3& n : mesh.normals) {
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
  }
  mesh.MarkChanged();
}

// Gives every triangle three vertices of its own with the face normal, so nothing is smoothed
// across edges: a box of 12 triangles ends with 36 vertices. The face normal comes from the
// winding, which must therefore be right already. The version goes up by one so that cached copies
// are seen to be out of date.
void MeshGenerator::FlatShade(Mesh& mesh) {
  Mesh flat;
  flat.name = mesh.name;
  flat.version = mesh.version + 1;
  const bool hasUv = mesh.uv.size() == mesh.vertices.size();
  const bool hasColors = mesh.colors.size() == mesh.vertices.size();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
    const Vector3 cr = glm::cross(mesh.vertices[ids[1]] - mesh.vertices[ids[0]],
                                  mesh.vertices[ids[2]] - mesh.vertices[ids[0]]);
    const float len = glm::length(cr);
    const Vector3 n = len > 1e-12f ? cr / len : Vector3(0, 1, 0);
    for (uint32_t id : ids) {
      flat.indices.push_back(Index(flat.vertices.size()));
      flat.vertices.push_back(mesh.vertices[id]);
      flat.normals.push_back(n);
      flat.uv.push_back(hasUv ? mesh.uv[id] : Vector2(0));
      if (hasColors) flat.colors.push_back(mesh.colors[id]);
    }
  }
  mesh = std::move(flat);
}

// Lays out rings + 1 rows of segments + 1 vertices. The last column repeats the first one's
// position with u = 1 instead of 0, so a texture closes without running backwards. With 8 segments
// and 4 rings that makes 45 vertices and 48 triangles.
Mesh MeshGenerator::UvSphere(int segments, int rings, float radius) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Mesh m;
  m.name = "sphere";
  for (int i = 0; i <= rings; ++i) {
    // Runs from 0 at the top pole (+y) to pi at the bottom one.
    const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta));
      AddVertex(m, n * radius, n,
                Vector2(static_cast<float>(j) / static_cast<float>(segments),
                        static_cast<float>(i) / static_cast<float>(rings)));
    }
  }
  const auto at = [&](int i, int j) { return Index(static_cast<size_t>(i * (segments + 1) + j)); };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      // A pole row is a single point repeated, so in the first and last ring one of a cell's two
      // triangles would have no area and is left out.
      if (i != 0) m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
      if (i != rings - 1)
        m.indices.insert(m.indices.end(), {at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
    }
  }
  OrientToNormals(m);
  return m;
}

// Starts from the 20 faces of an icosahedron and splits each into four per step: 20, 80, 320 and
// so on. The clamp at 6 stops the growth at 81920 triangles.
Mesh MeshGenerator::Icosphere(int subdivisions, bool flat, float radius) {
  subdivisions = std::clamp(subdivisions, 0, 6);
  // The golden ratio puts the twelve corners below at equal distances from their neighbours;
  // normalising them moves them onto the unit sphere.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                            {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                            {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& p : v) p = glm::normalize(p);
  std::vector<uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int s = 0; s < subdivisions; ++s) {
    // Neighbouring triangles meet the same edge in opposite directions. Keying by the ordered pair
    // gives both the same midpoint, so the surface stays joined and no vertex is doubled. The map
    // lasts for one step, since the next one has new edges.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    const auto midpoint = [&](uint32_t a, uint32_t b) {
      const auto key = std::minmax(a, b);
      if (auto it = mid.find(key); it != mid.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      return mid[key] = Index(v.size() - 1);
    };
    std::vector<uint32_t> next;
    next.reserve(f.size() * 4);
    for (size_t i = 0; i < f.size(); i += 3) {
      const uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
      const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
      // Three corner triangles and the middle one, each wound like the triangle it came from.
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(next);
  }
  Mesh m;
  m.name = flat ? "icosphere-flat" : "icosphere";
  for (const Vector3& n : v) {
    // u is the angle around the y axis mapped to 0..1, and v runs from 0 at the top to 1 at the
    // bottom. The clamp keeps rounding from pushing y outside the range of acos.
    const Vector2 uv(0.5f + std::atan2(n.z, n.x) / (2 * kPi),
                     std::acos(std::clamp(n.y, -1.f, 1.f)) / kPi);
    AddVertex(m, n * radius, n, uv);
  }
  m.indices = std::move(f);
  OrientToNormals(m);
  // Must follow OrientToNormals, because the flat normals are taken from the winding. The version
  // is set afterwards as FlatShade raises it.
  if (flat) FlatShade(m);
  m.version = 1;
  return m;
}

// With no radius each face is a single quad, giving 24 vertices and 12 triangles with sharp edges.
Mesh MeshGenerator::Box(Vector3 size) {
  return RoundedBox(size, 0.0f, 1);
}

// Builds each of the six faces as a grid on the plain box, then pulls its points onto the rounded
// surface. The radius is held to half the shortest side, where the flat part along that axis
// vanishes. A negative size counts as its absolute value.
Mesh MeshGenerator::RoundedBox(Vector3 size, float radius, int segments) {
  const Vector3 h = glm::abs(size) * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = r > 0 ? std::clamp(segments, 1, 32) : 0;
  Mesh m;
  m.name = r > 0 ? "roundedbox" : "box";
  // Grid coordinates along one axis: the rounded band at each end, the flat part between.
  const auto coords = [&](float half) {
    std::vector<float> c;
    // For half = 1, r = 0.25 and two segments, inner is 0.75 and the values are -1, -0.927, -0.75,
    // 0.75, 0.927, 1. The sine packs them closer towards the outer edge.
    const float inner = half - r;
    for (int k = 0; k <= segments; ++k) {
      const float a = segments ? 0.5f * kPi * (1.0f - static_cast<float>(k) / segments) : 0.0f;
      c.push_back(-inner - r * std::sin(a));
    }
    for (int k = 0; k <= segments; ++k) {
      const float a = segments ? 0.5f * kPi * static_cast<float>(k) / segments : 0.0f;
      c.push_back(inner + r * std::sin(a));
    }
    // Without rounding both bands collapse to repeated points, so just the two ends are kept.
    if (r <= 0) c = {-half, half};
    return c;
  };
  const Vector3 inner = h - Vector3(r);
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const std::vector<float> us = coords(h[ua]), vs = coords(h[va]);
      const uint32_t base = Index(m.vertices.size());
      for (size_t i = 0; i < us.size(); ++i) {
        for (size_t j = 0; j < vs.size(); ++j) {
          Vector3 p(0);
          p[axis] = static_cast<float>(sign) * h[axis];
          p[ua] = us[i];
          p[va] = vs[j];
          // c is the nearest point of the box shrunk by r, and the surface lies r away from it.
          // With half sides of 1 and r = 0.25, the edge point (1, 0.5, 1) has c = (0.75, 0.5,
          // 0.75) and moves to about (0.927, 0.5, 0.927). Two faces start from the same points
          // along their common edge, so they meet without a gap.
          const Vector3 c = glm::clamp(p, -inner, inner);
          const Vector3 d = p - c;
          Vector3 n(0);
          n[axis] = static_cast<float>(sign);
          if (r > 0 && glm::length(d) > 1e-9f) n = glm::normalize(d);
          const Vector3 pos = r > 0 ? c + n * r : p;
          // The small term avoids dividing by zero when a side has no length.
          const Vector2 uv((us[i] + h[ua]) / (2 * h[ua] + 1e-9f),
                           (vs[j] + h[va]) / (2 * h[va] + 1e-9f));
          AddVertex(m, pos, n, uv);
        }
      }
      const auto at = [&](size_t i, size_t j) { return base + Index(i * vs.size() + j); };
      for (size_t i = 0; i + 1 < us.size(); ++i) {
        for (size_t j = 0; j + 1 < vs.size(); ++j) {
          AddQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
      }
    }
  }
  OrientToNormals(m);
  return m;
}

// The wall repeats its first column at u = 1 to close the texture. The caps have vertices of their
// own with normals along y, which keeps the rim sharp; 8 segments give 18 vertices for the wall
// and 18 for the caps.
Mesh MeshGenerator::Cylinder(int segments, float radius, float height) {
  segments = std::max(segments, 3);
  Mesh m;
  m.name = "cylinder";
  const float hy = height * 0.5f;
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    const Vector3 n(std::cos(a), 0, std::sin(a));
    const float u = static_cast<float>(j) / static_cast<float>(segments);
    AddVertex(m, n * radius + Vector3(0, -hy, 0), n, Vector2(u, 1));
    AddVertex(m, n * radius + Vector3(0, hy, 0), n, Vector2(u, 0));
  }
  for (int j = 0; j < segments; ++j) {
    const uint32_t b = Index(static_cast<size_t>(j) * 2);
    AddQuad(m, b, b + 2, b + 3, b + 1);
  }
  for (int side = -1; side <= 1; side += 2) {
    const Vector3 n(0, static_cast<float>(side), 0);
    const uint32_t centre = Index(m.vertices.size());
    AddVertex(m, n * hy, n, Vector2(0.5f));
    for (int j = 0; j < segments; ++j) {
      const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      AddVertex(m, Vector3(std::cos(a) * radius, side * hy, std::sin(a) * radius), n,
                Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int j = 0; j < segments; ++j) {
      // The remainder closes the fan: the last triangle joins the final rim point to the first.
      m.indices.insert(m.indices.end(),
                       {centre, centre + 1 + Index(static_cast<size_t>(j)),
                        centre + 1 + Index(static_cast<size_t>((j + 1) % segments))});
    }
  }
  OrientToNormals(m);
  return m;
}

// Faces -z. v is 0 along the upper edge and 1 along the lower one, so the first row of a texture
// appears at the top.
Mesh MeshGenerator::Quad(Vector2 size) {
  Mesh m;
  m.name = "quad";
  const Vector2 h = size * 0.5f;
  const Vector3 n(0, 0, -1);
  AddVertex(m, Vector3(-h.x, -h.y, 0), n, Vector2(0, 1));
  AddVertex(m, Vector3(h.x, -h.y, 0), n, Vector2(1, 1));
  AddVertex(m, Vector3(h.x, h.y, 0), n, Vector2(1, 0));
  AddVertex(m, Vector3(-h.x, h.y, 0), n, Vector2(0, 0));
  AddQuad(m, 0, 1, 2, 3);
  OrientToNormals(m);
  return m;
}

// Cuts the outline into triangles by clipping ears, meaning corners whose triangle holds no other
// corner. The result indexes the caller's points in their own order and is wound
// counter-clockwise. It is empty if the outline has fewer than three points, has almost no area,
// repeats a point in a row or crosses itself.
std::vector<uint32_t> MeshGenerator::Triangulate(std::span<const Vector2> polygon) {
  const size_t n = polygon.size();
  if (n < 3) return {};
  const float area = SignedArea(polygon);
  if (std::abs(area) < 1e-9f) return {};
  for (size_t i = 0; i < n; ++i) {
    if (glm::length(polygon[(i + 1) % n] - polygon[i]) < 1e-7f) return {};
    for (size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner, as do the last and the first, so they are not tested
      // against each other.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsCross(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n]))
        return {};
    }
  }
  std::vector<uint32_t> ring(n);
  // A clockwise outline is walked backwards (3, 2, 1, 0 for four points), so the loop below can
  // take left turns as convex while the indices still refer to the input.
  for (size_t i = 0; i < n; ++i) ring[i] = Index(area > 0 ? i : n - 1 - i);
  std::vector<uint32_t> out;
  out.reserve((n - 2) * 3);
  size_t guard = 0;
  // Each pass removes one corner or returns, so n - 3 passes are enough; the guard only bounds the
  // loop.
  while (ring.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                     ic = ring[(i + 1) % ring.size()];
      const Vector2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      if (Cross2(b - a, c - b) <= 0) continue;  // reflex or straight corner
      bool empty = true;
      for (uint32_t k : ring) {
        if (k == ia || k == ib || k == ic) continue;
        const Vector2 p = polygon[k];
        // An outline may touch itself at a point listed twice under different indices. Such a twin
        // of an ear's corner must not block the ear.
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // Only collinear runs are left: drop a straight corner and go on.
      bool dropped = false;
      for (size_t i = 0; i < ring.size() && !dropped; ++i) {
        const Vector2 a = polygon[ring[(i + ring.size() - 1) % ring.size()]], b = polygon[ring[i]],
                      c = polygon[ring[(i + 1) % ring.size()]];
        if (std::abs(Cross2(b - a, c - b)) < 1e-9f) {
          // The corner goes without a triangle, as it would have no area; the result can then hold
          // fewer than n - 2 triangles.
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
          dropped = true;
        }
      }
      if (!dropped) return {};
    }
  }
  if (ring.size() == 3) {
    const Vector2 a = polygon[ring[0]], b = polygon[ring[1]], c = polygon[ring[2]];
    // The last three corners may lie on one line, and then they add nothing.
    if (Cross2(b - a, c - b) > 0) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  }
  return out;
}

// Makes a solid centred on z = 0 from two caps and one quad per edge. Caps and walls share no
// vertices, so the rim stays sharp: a square gives 8 cap and 16 wall vertices. On failure the mesh
// is empty and the reason goes to error, if given. The points are checked for count before the
// depth is looked at.
Mesh MeshGenerator::Extrude(std::span<const Vector2> outline, float depth, std::string* error,
                            float smoothAngle) {
  const auto fail = [&](const char* why) {
    if (error) *error = why;
    return Mesh{};
  };
  if (outline.size() < 3) return fail("an outline needs at least three points");
  if (!(depth > 0) || !std::isfinite(depth)) return fail("the depth must be greater than 0");
  for (const Vector2& p : outline) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return fail("the outline has a point that is not a number");
  }
  const std::vector<uint32_t> cap = Triangulate(outline);
  if (cap.empty()) return fail("the outline has no area, repeats a point or crosses itself");

  // Work counter-clockwise so that edge normals (dy, -dx) point outwards.
  std::vector<Vector2> p(outline.begin(), outline.end());
  // Only this copy is reversed. The cap indices refer to the caller's order, so the caps below
  // read outline while the walls read p.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const size_t n = p.size();
  const float zf = -depth * 0.5f, zb = depth * 0.5f;
  Vector2 lo = p[0], hi = p[0];
  for (const Vector2& q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The lower bound keeps the cap uv from dividing by zero.
  const Vector2 span = glm::max(hi - lo, Vector2(1e-6f));

  Mesh m;
  m.name = "outline";
  // Caps. The cap triangulation indexes the caller's order; map it through the same points.
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? zf : zb;
    const Vector3 normal(0, 0, side == 0 ? -1.0f : 1.0f);
    const uint32_t base = Index(m.vertices.size());
    for (const Vector2& q : outline) AddVertex(m, Vector3(q, z), normal, (q - lo) / span);
    // Both caps get the same counter-clockwise winding, which faces +z; OrientToNormals turns the
    // one at the front.
    for (uint32_t i : cap) m.indices.push_back(base + i);
  }
  // Sides, with normals shared across gentle corners.
  std::vector<Vector2> edgeNormal(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 d = glm::normalize(p[(i + 1) % n] - p[i]);
    // The edge from (0,0) to (1,0) of a counter-clockwise square has d = (1,0) and gets (0,-1),
    // which points away from the square.
    edgeNormal[i] = Vector2(d.y, -d.x);
  }
  // Compares cosines, so a larger dot product means a gentler corner. At 30 degrees the limit is
  // about 0.866: a square's corner, with a dot product of 0, stays sharp, while a 15 degree bend,
  // at about 0.966, is smoothed.
  const float cosLimit = std::cos(glm::radians(std::clamp(smoothAngle, 0.0f, 180.0f)));
  const auto cornerNormal = [&](size_t corner, size_t edge) {
    const Vector2 before = edgeNormal[(corner + n - 1) % n], after = edgeNormal[corner];
    if (glm::dot(before, after) >= cosLimit) return glm::normalize(before + after);
    return edgeNormal[edge];
  };
  // Wall uv is measured in the outline's own units, u along the edges and v along the depth, so a
  // texture keeps its scale around corners. The caps instead map their bounding box to 0..1.
  float u = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const float len = glm::length(p[j] - p[i]);
    const Vector2 ni = cornerNormal(i, i), nj = cornerNormal(j, i);
    const uint32_t base = Index(m.vertices.size());
    AddVertex(m, Vector3(p[i], zf), Vector3(ni, 0), Vector2(u, 0));
    AddVertex(m, Vector3(p[j], zf), Vector3(nj, 0), Vector2(u + len, 0));
    AddVertex(m, Vector3(p[j], zb), Vector3(nj, 0), Vector2(u + len, depth));
    AddVertex(m, Vector3(p[i], zb), Vector3(ni, 0), Vector2(u, depth));
    AddQuad(m, base, base + 1, base + 2, base + 3);
    u += len;
  }
  OrientToNormals(m);
  return m;
}

// Overwrites the vertices, normals, uv and indices and keeps the mesh object and its name. From
// (0,0,0) to (2,0,0) with both widths 1 and a facing of (0,0,-1), the corners are (0,0.5,0),
// (0,-0.5,0), (2,-0.5,0) and (2,0.5,0).
void MeshGenerator::StripInto(Mesh& m, Vector3 from, Vector3 to, float widthFrom, float widthTo,
                              Vector2 uvScale, Vector3 facing) {
  Vector3 dir = to - from;
  const float len = glm::length(dir);
  dir = len > 1e-9f ? dir / len : Vector3(1, 0, 0);
  Vector3 n = glm::length(facing) > 1e-9f ? glm::normalize(facing) : Vector3(0, 0, -1);
  Vector3 across = glm::cross(n, dir);
  // A strip running along the facing direction has no sideways direction from it, so the y axis is
  // used in its place.
  if (glm::length(across) < 1e-6f) across = glm::cross(Vector3(0, 1, 0), dir);
  if (glm::length(across) < 1e-6f) across = Vector3(0, 1, 0);
  across = glm::normalize(across);
  // The facing may be slanted against the strip, so the real normal is worked out from the strip's
  // own plane and then turned to the side the facing points to.
  n = glm::normalize(glm::cross(dir, across));
  if (glm::dot(n, facing) < 0) n = -n;
  m.vertices = {from - across * (widthFrom * 0.5f), from + across * (widthFrom * 0.5f),
                to + across * (widthTo * 0.5f), to - across * (widthTo * 0.5f)};
  m.normals.assign(4, n);
  m.uv = {Vector2(0, 0), Vector2(uvScale.x, 0), Vector2(uvScale.x, uvScale.y),
          Vector2(0, uvScale.y)};
  // Colours left from earlier contents would no longer belong to these four vertices.
  m.colors.clear();
  m.indices = {0, 1, 2, 0, 2, 3};
  OrientToNormals(m);
  m.MarkChanged();
}

Mesh MeshGenerator::Strip(Vector3 from, Vector3 to, float widthFrom, float widthTo, Vector2 uvScale,
                          Vector3 facing) {
  Mesh m;
  m.name = "strip";
  StripInto(m, from, to, widthFrom, widthTo, uvScale, facing);
  // Set after StripInto, which marks the mesh as changed, so a new strip starts at version 1.
  m.version = 1;
  return m;
}

}  // namespace engine
