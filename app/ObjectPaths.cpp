/*
 * Translates between path text and active game objects by walking the transform trees of the
 * engine's scenes. Lookup and naming share one walk order, so a number that IndexedPathOf writes
 * picks the same object in ActiveObjectsAt as long as the active objects at that path stay the
 * same.
 */
#include "app/ObjectPaths.h"

#include <charconv>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  size_t begin = 0;
  while (begin <= path.size()) {
    const size_t slash = path.find('/', begin);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    // Empty segments are dropped, so "/A//B/" gives A and B, and "" or "/" gives none.
    if (end > begin) out.push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    begin = slash + 1;
  }
  return out;
}

// Follows every branch whose names match, since siblings may share a name. `segments` must not be
// empty.
void Collect(engine::Transform& t, const std::vector<std::string>& segments, size_t depth,
             std::vector<engine::GameObject*>& out) {
  if (t.gameObject().name != segments[depth]) return;
  if (depth + 1 == segments.size()) {
    // activeInHierarchy also covers the parents, which are not tested on the way down.
    if (t.gameObject().activeInHierarchy()) out.push_back(&t.gameObject());
    return;
  }
  for (engine::Transform* child : t.children()) Collect(*child, segments, depth + 1, out);
}

void CollectActive(engine::Transform& t, std::vector<engine::GameObject*>& out) {
  // The object's own flag is enough here because the walk never enters an inactive parent.
  if (!t.gameObject().activeSelf()) return;
  out.push_back(&t.gameObject());
  for (engine::Transform* child : t.children()) CollectActive(*child, out);
}

// The order FindByPath searches in: the loaded scenes, then the kept objects' scene.
template <class F>
void ForEachRoot(const engine::Engine& engine, F&& visit) {
  const auto& scenes = engine.scenes();
  // Starts at the second scene and wraps round to the first: three scenes are visited as 1, 2, 0.
  // With no scenes the loop does not run, so the modulo never divides by zero.
  for (size_t i = 1; i <= scenes.size(); ++i) {
    for (engine::Transform* root : scenes[i % scenes.size()]->roots()) visit(*root);
  }
}

std::string PlainPathOf(const engine::GameObject& object) {
  std::string path = object.name;
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

}  // namespace

bool SplitIndexedPath(const std::string& text, std::string& path, size_t& index) {
  // The last '#' counts, so "A#1#2" means path "A#1" and index 2.
  const size_t hash = text.rfind('#');
  index = 0;
  if (hash == std::string::npos) {
    path = text;
    return true;
  }
  path = text.substr(0, hash);
  const char* first = text.data() + hash + 1;
  const char* last = text.data() + text.size();
  const auto result = std::from_chars(first, last, index);
  // The number must be present and reach the end of the text: "A#", "A#-1" and "A#2x" all fail,
  // though `path` has been set by then.
  return first != last && result.ec == std::errc() && result.ptr == last;
}

std::vector<engine::GameObject*> ActiveObjectsAt(const engine::Engine& engine,
                                                 const std::string& path) {
  std::vector<engine::GameObject*> out;
  const std::vector<std::string> segments = Segments(path);
  if (segments.empty()) return out;
  ForEachRoot(engine, [&](engine::Transform& root) { Collect(root, segments, 0, out); });
  return out;
}

std::vector<engine::GameObject*> ActiveObjects(const engine::Engine& engine) {
  std::vector<engine::GameObject*> out;
  ForEachRoot(engine, [&](engine::Transform& root) { CollectActive(root, out); });
  return out;
}

std::string IndexedPathOf(const engine::Engine& engine, const engine::GameObject& object) {
  const std::string path = PlainPathOf(object);
  const std::vector<engine::GameObject*> all = ActiveObjectsAt(engine, path);
  // Skips entry 0, whose plain path already reaches it. An inactive object is not in the list and
  // gets the plain path too.
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i] == &object) return path + "#" + std::to_string(i);
  }
  return path;
}
