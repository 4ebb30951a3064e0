/*
 * Turns colliders into Bullet shapes and sets the sweep limits for fast bodies. BuildPartShape
 * picks the shape by collider type: spheres, boxes and hulls have the scale worked into their
 * dimensions, while a triangle mesh is copied unscaled and wrapped in a scaled shape. That copy
 * stays in the part and is reused until the mesh or its version changes. Unusable meshes are
 * logged and leave the shape null, which callers must expect.
 */
#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace engine::physics_detail {

namespace {

// Shapes never shrink to nothing: a blast that grows from scale 0 starts as a point.
constexpr float kMinExtent = 1e-4f;

float MaxAbs(const Vector3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Where(const Collider& c) {
  return "MeshCollider on '" + c.transform().Path() + "'";
}

// Copies the mesh into buffers owned by the result, or returns null for unusable data. Indices
// left over after the last full triangle are ignored.
std::unique_ptr<MeshShape> CopyTriangles(const Mesh& mesh, const Collider& owner) {
  const size_t vertexCount = mesh.vertices.size();
  const size_t triangleCount = mesh.indices.size() / 3;
  if (triangleCount == 0) {
    Log::Warning(Where(owner) + ": the mesh '" + mesh.name + "' has no triangles");
    return nullptr;
  }
  auto out = std::make_unique<MeshShape>();
  out->vertices.reserve(vertexCount * 3);
  for (const Vector3& v : mesh.vertices) {
    // One bad vertex rejects the whole mesh, since it would spoil the bounds the tree is built
    // from.
    if (!Finite(v)) {
      Log::Error(Where(owner) + ": the mesh '" + mesh.name + "' has a vertex that is not a number");
      return nullptr;
    }
    out->vertices.insert(out->vertices.end(), {v.x, v.y, v.z});
  }
  out->indices.reserve(triangleCount * 3);
  for (size_t i = 0; i < triangleCount * 3; ++i) {
    // Bullet does not check indices itself and would read beyond the vertex buffer.
    if (mesh.indices[i] >= vertexCount) {
      Log::Error(Where(owner) + ": the mesh '" + mesh.name + "' has index " +
                 std::to_string(mesh.indices[i]) + " past its " + std::to_string(vertexCount) +
                 " vertices");
      return nullptr;
    }
    out->indices.push_back(static_cast<int>(mesh.indices[i]));
  }
  btIndexedMesh indexed;
  indexed.m_numTriangles = static_cast<int>(triangleCount);
  // Bullet keeps these pointers and copies nothing, so both vectors must be complete by now and
  // must not be resized while the shape exists.
  indexed.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out->indices.data());
  indexed.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
  indexed.m_numVertices = static_cast<int>(vertexCount);
  indexed.m_vertexBase = reinterpret_cast<const unsigned char*>(out->vertices.data());
  indexed.m_vertexStride = 3 * static_cast<int>(sizeof(btScalar));
  indexed.m_indexType = PHY_INTEGER;
  indexed.m_vertexType = PHY_FLOAT;
  out->array = std::make_unique<btTriangleIndexVertexArray>();
  out->array->addIndexedMesh(indexed, PHY_INTEGER);
  out->bvh = std::make_unique<btBvhTriangleMeshShape>(out->array.get(), true);
  return out;
}

std::unique_ptr<btCollisionShape> MakeHull(const Mesh& mesh, const Vector3& scale,
                                           const Collider& owner) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vector3& v : mesh.vertices) {
    if (!Finite(v)) {
      Log::Error(Where(owner) + ": the mesh '" + mesh.name + "' has a vertex that is not a number");
      return nullptr;
    }
    // The scale is baked into the points, so a new scale needs a new hull. Passing false puts off
    // the bounds, which are computed once after the loop.
    hull->addPoint(ToBt(v * scale), false);
  }
  if (hull->getNumPoints() == 0) {
    Log::Warning(Where(owner) + ": the mesh '" + mesh.name + "' has no vertices");
    return nullptr;
  }
  hull->recalcLocalAabb();
  // Bullet rounds a hull outwards by its margin; keep that small next to the hull's size.
  btVector3 lo, hi;
  hull->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = (hi - lo) * 0.5f;
  const float smallest = std::max(std::min({extent.x(), extent.y(), extent.z()}), kMinExtent);
  // A smallest half-extent of 0.2 gives a margin of 0.01; from 0.8 upwards the limit of 0.04
  // applies.
  hull->setMargin(std::min(0.04f, 0.05f * smallest));
  return hull;
}

}  // namespace

void BuildPartShape(Part& part, const Vector3& scale, bool hull) {
  // The old shape has to go first: a scaled mesh shape points into part.mesh, which may be
  // replaced or dropped below.
  part.shape.reset();
  part.scale = scale;
  part.center = Vector3(0);
  Collider* c = part.collider.Get();
  if (!c) return;
  if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
    // Absolute values keep the radius positive under mirroring: radius 0.5 at scale (1, -3, 2)
    // gives 1.5. The centre is scaled per axis and keeps its sign.
    const float r = std::max(std::abs(sphere->radius()) * MaxAbs(scale), kMinExtent);
    part.shape = std::make_unique<btSphereShape>(r);
    part.center = sphere->center() * scale;
  } else if (auto* box = dynamic_cast<BoxCollider*>(c)) {
    // Bullet takes half-extents: size (2, 0, 1) at scale 2 gives (2, 0.0001, 1).
    const Vector3 half = glm::max(glm::abs(box->size() * scale) * 0.5f, Vector3(kMinExtent));
    part.shape = std::make_unique<btBoxShape>(ToBt(half));
    part.center = box->center() * scale;
  } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(c)) {
    std::shared_ptr<const Mesh> mesh = meshCollider->sharedMesh();
    if (!mesh) {
      Log::Warning(Where(*c) + " has no mesh to collide with");
      part.mesh.reset();
      part.meshSource.reset();
      return;
    }
    if (hull || meshCollider->convex()) {
      part.mesh.reset();
      part.shape = MakeHull(*mesh, scale, *c);
    } else {
      // Building the tree is the costly part, so a change of scale alone reuses it and remakes
      // just the light wrapper. A copy that failed before is tried again.
      if (!part.mesh || part.meshSource != mesh || part.meshVersion != mesh->version) {
        part.mesh = CopyTriangles(*mesh, *c);
      }
      if (part.mesh) {
        part.shape =
            std::make_unique<btScaledBvhTriangleMeshShape>(part.mesh->bvh.get(), ToBt(scale));
      }
    }
    part.meshSource = mesh;
    part.meshVersion = mesh->version;
  }
}

void SetupContinuousCollision(btRigidBody& body, const btCollisionShape* shape) {
  // The radius of a sphere that surely fits inside the shape.
  float inner = 0;
  // Without a shape, or with one that is not convex, the radius stays 0, and a threshold of 0
  // switches Bullet's sweep off.
  if (shape) {
    switch (shape->getShapeType()) {
      case SPHERE_SHAPE_PROXYTYPE:
        inner = static_cast<const btSphereShape*>(shape)->getRadius();
        break;
      case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        inner = std::min({h.x(), h.y(), h.z()});
        break;
      }
      default:
        if (shape->isConvex()) {
          btVector3 lo, hi;
          shape->getAabb(btTransform::getIdentity(), lo, hi);
          const btVector3 h = (hi - lo) * 0.5f;
          // The bounding box can be much larger than the hull inside it, so only half of its
          // smallest half-extent counts: (1, 2, 3) gives 0.5.
          inner = 0.5f * std::min({h.x(), h.y(), h.z()});
        }
        break;
    }
  }
  // Sweep once a step moves the body by more than half that radius; the swept sphere is a
  // little smaller than the shape, so a body stopped by the sweep rests against the wall.
  body.setCcdMotionThreshold(0.5f * inner);
  // A ball of radius 0.5 is swept once it moves more than 0.25 in a step, using a sphere of radius
  // 0.45. With steps of 0.02 s that means above 12.5 m/s.
  body.setCcdSweptSphereRadius(0.9f * inner);
}

}  // namespace engine::physics_detail
