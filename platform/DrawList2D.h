#pragma once
// What the UI canvas hands the renderer each frame: textured triangles in screen pixels and
// 3D objects drawn in the canvas, in drawing order (later above earlier).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/GameObject.h"  // Ref<GameObject> below needs the complete type
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {

class GameObject;

// An RGBA8 image kept on the CPU (so headless runs can make and inspect it); the renderer
// uploads it once per `version`. Rows run top to bottom; alpha is straight, not premultiplied.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 1;
};

// Screen-pixel space: origin at the bottom left, x right, y up. uv (0, 0) is the texture's
// top-left pixel.
struct Vertex2D {
  Vector2 position;
  Vector2 uv;
  Color color;
};

class DrawList2D {
 public:
  struct Command {
    std::shared_ptr<const Texture> texture;  // null: plain colour
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;  // three per triangle
    Ref<GameObject> object;    // set: draw this object's UI-layer meshes (and its children's)
  };

  void Clear() {
    vertices_.clear();
    commands_.clear();
  }
  void Triangles(std::shared_ptr<const Texture> texture, std::span<const Vertex2D> vertices) {
    if (vertices.empty()) return;
    if (!commands_.empty() && !commands_.back().object && commands_.back().texture == texture) {
      commands_.back().vertexCount += static_cast<uint32_t>(vertices.size());
    } else {
      commands_.push_back({std::move(texture), static_cast<uint32_t>(vertices_.size()),
                           static_cast<uint32_t>(vertices.size()), nullptr});
    }
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  }
  // The object's transforms are already in screen pixels (the canvas puts them there).
  void Object3D(GameObject& object) {
    commands_.push_back({nullptr, 0, 0, Ref<GameObject>(&object)});
  }

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Command>& commands() const { return commands_; }

 private:
  std::vector<Vertex2D> vertices_;
  std::vector<Command> commands_;
};

}  // namespace engine
