#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/DrawList2D.h"
#include "platform/Mesh.h"

namespace engine {

// A mesh on the GPU: uploaded once per mesh version.
struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  uint64_t version = 0;
  unsigned vao = 0;
  unsigned vbo = 0;
  unsigned ibo = 0;
  int indexCount = 0;
  // The mesh's box in its own space, for placing it on screen.
  Vector3 boundsMin{0};
  Vector3 boundsMax{0};
};

struct GpuTexture {
  std::weak_ptr<const Texture> owner;
  uint64_t version = 0;
  unsigned id = 0;
  bool mipmaps = false;
};

// The GPU copies of meshes and textures, keyed by the CPU object and dropped when it dies.
class GpuCache {
 public:
  GpuCache() = default;
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // The uploaded mesh (uploading it if it is new or has changed); null for an empty mesh.
  GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
  // A texture on a model is seen at every distance and gets mipmaps; a UI picture rastered at
  // its screen size does not need them, and making them costs the first frame dearly on a
  // software renderer.
  enum class TextureUse { Scaled, DrawnAtItsSize };
  unsigned Get(const std::shared_ptr<const Texture>& texture, TextureUse use);
  // Frees the copies of meshes and textures that no longer exist.
  void Collect();
  // Frees everything; the GL context must still be current.
  void Release();

  int meshUploads() const { return meshUploads_; }
  int textureUploads() const { return textureUploads_; }
  size_t meshCount() const { return meshes_.size(); }

 private:
  void Upload(GpuMesh& g, const Mesh& m);

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<float> scratch_;
  int meshUploads_ = 0;
  int textureUploads_ = 0;
};

}  // namespace engine
