#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Object paths as scripts and the state dump write them: "Root/Child/Leaf", and "PATH#N" for
// the N-th (from 0) of several active objects at one path, in hierarchy order (the scenes as
// the engine searches them, then roots and children in their order).

// Splits "PATH#N" into the path and N; a plain path gives N = 0. False when what follows the
// last '#' is not a whole number.
bool SplitIndexedPath(const std::string& text, std::string& path, size_t& index);

// Every active object at `path`, in hierarchy order.
std::vector<engine::GameObject*> ActiveObjectsAt(const engine::Engine& engine,
                                                 const std::string& path);

// Every active object, in hierarchy order.
std::vector<engine::GameObject*> ActiveObjects(const engine::Engine& engine);

// The path that reaches `object`, with "#N" when it is not the first active object there.
std::string IndexedPathOf(const engine::Engine& engine, const engine::GameObject& object);
