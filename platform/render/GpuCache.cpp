/*
 * Keeps GL copies of meshes and textures and hands them out by the address of the CPU object. Both
 * Get calls look up an entry, compare its weak owner and version with the object passed in, and
 * upload again when either no longer fits; otherwise the stored copy is returned as it is. Collect
 * drops entries whose owner has died, and Release drops the rest. They issue GL calls, so the
 * context must be current on the calling thread.
 */
#include "platform/render/GpuCache.h"

#include "platform/render/Gl.h"

namespace engine {

namespace {
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
}

// Interleaves the separate vertex arrays into one buffer of 12 floats (48 bytes) per vertex. The
// GL objects and attribute layout are made on the first upload only; later versions of the mesh
// just replace the buffer contents.
void GpuCache::Upload(GpuMesh& g, const Mesh& m) {
  g.boundsMin = m.BoundsMin();
  g.boundsMax = m.BoundsMax();
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const auto attrib = [&](GLuint index, GLint size, size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    // Offsets are counted in floats: uv starts after position and normal at float 6, which is byte
    // 24. The indices 0 to 3 must match the attribute locations in the shaders.
    attrib(0, 3, 0);
    attrib(1, 3, 3);
    attrib(2, 2, 6);
    attrib(3, 4, 8);
    // The vertex array remembers its element buffer, so binding the vertex array below is enough
    // to reach this buffer again. The GL_ARRAY_BUFFER binding is not part of that state, which is
    // why it is bound anew before its data is sent.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);
  }
  const size_t n = m.vertices.size();
  // An array counts only if it has one entry per vertex. Otherwise its place is filled with an
  // upward normal, a zero uv or white, so the layout stays the same for every mesh.
  const bool hasNormals = m.normals.size() == n;
  const bool hasUv = m.uv.size() == n;
  const bool hasColors = m.colors.size() == n;
  scratch_.resize(n * kFloatsPerVertex);
  for (size_t i = 0; i < n; ++i) {
    float* v = &scratch_[i * kFloatsPerVertex];
    const Vector3 p = m.vertices[i];
    const Vector3 nn = hasNormals ? m.normals[i] : Vector3(0, 1, 0);
    const Vector2 uv = hasUv ? m.uv[i] : Vector2(0);
    const Color c = hasColors ? m.colors[i] : Color(1);
    const float data[kFloatsPerVertex] = {p.x,  p.y,  p.z, nn.x, nn.y, nn.z,
                                          uv.x, uv.y, c.x, c.y,  c.z,  c.w};
    std::copy(data, data + kFloatsPerVertex, v);
  }
  // Indices past the vertex list would read outside the buffer; such triangles are dropped.
  std::vector<uint32_t> safe;
  const std::vector<uint32_t>* indices = &m.indices;
  // The first bad index triggers a filtered copy of the whole list and ends the scan; a sound mesh
  // is uploaded straight from its own list.
  for (uint32_t i : m.indices) {
    if (i >= n) {
      safe.reserve(m.indices.size());
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
          safe.insert(safe.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
      }
      indices = &safe;
      break;
    }
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
               scratch_.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(uint32_t)),
               indices->data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  // Rounded down to whole triangles: 8 indices give a count of 6. It is 0 if no triangle survived
  // the filter.
  g.indexCount = static_cast<int>(indices->size() / 3 * 3);
  g.version = m.version;
  ++meshUploads_;
}

GpuMesh* GpuCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return nullptr;
  // A new entry starts with an empty owner, which counts as expired and so leads to an upload. The
  // returned pointer survives later insertions into the map, but not the erasure of its entry by
  // Collect or Release.
  GpuMesh& g = meshes_[mesh.get()];
  // A dead owner at this address means a new mesh took the old one's memory.
  if (g.owner.expired() || g.version != mesh->version || !g.vao) {
    g.owner = mesh;
    Upload(g, *mesh);
  }
  return &g;
}

unsigned GpuCache::Get(const std::shared_ptr<const Texture>& texture, TextureUse use) {
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() < static_cast<size_t>(texture->width * texture->height * 4))
    return 0;
  GpuTexture& g = textures_[texture.get()];
  const bool mipmaps = use == TextureUse::Scaled;
  if (g.owner.expired() || g.version != texture->version || !g.id) {
    g.owner = texture;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->rgba.data());
    // GL's default minifying filter expects mipmaps, and a texture without them would be
    // incomplete. Clearing the flag makes the block below build the levels again from the new
    // pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.mipmaps = false;
    g.version = texture->version;
    ++textureUploads_;
  }
  // A picture first drawn at its size and later on a model gets its mipmaps then.
  if (mipmaps && !g.mipmaps) {
    // Bound again because an entry that needed no upload has not been bound in this call.
    glBindTexture(GL_TEXTURE_2D, g.id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    g.mipmaps = true;
  }
  return g.id;
}

void GpuCache::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, so the iterator advances only in the other branch.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// The upload counters keep their values; a later Get starts again with new GL objects.
void GpuCache::Release() {
  for (auto& [key, g] : meshes_) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [key, g] : textures_) glDeleteTextures(1, &g.id);
  meshes_.clear();
  textures_.clear();
}

}  // namespace engine
