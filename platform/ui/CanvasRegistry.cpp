/*
 * Keeps the lists of enabled canvases and grids, and sorts the root canvases for drawing and hit
 * tests. RootsInOrder builds a sort key for each root canvas with PlaceOf, orders the keys with
 * Before and returns the pointers in a reused vector. Group changes wait in a queue of their own
 * until RefreshButtons drains it.
 */
#include "platform/ui/CanvasRegistry.h"

#include <algorithm>
#include <memory>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"

namespace engine {

namespace {
template <class T>
void Erase(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}
}  // namespace

CanvasRegistry& CanvasRegistry::Of(Engine& engine) {
  if (auto* r = engine.FindExtension<CanvasRegistry>()) return *r;
  return engine.SetExtension(std::make_unique<CanvasRegistry>());
}

void CanvasRegistry::Add(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void CanvasRegistry::Remove(Canvas& canvas) {
  Erase(canvases_, canvas);
}

void CanvasRegistry::Add(GridLayoutGroup& grid) {
  if (std::find(grids_.begin(), grids_.end(), &grid) == grids_.end()) grids_.push_back(&grid);
}

void CanvasRegistry::Remove(GridLayoutGroup& grid) {
  Erase(grids_, grid);
}

CanvasRegistry::Place CanvasRegistry::PlaceOf(const Engine& engine, Canvas& canvas) {
  Place p;
  p.canvas = &canvas;
  p.sortingOrder = canvas.sortingOrder;
  int depth = 0;
  const Transform* root = nullptr;
  for (const Transform* t = &canvas.transform(); t; t = t->parent()) {
    ++depth;
    root = t;
  }
  const int kept = static_cast<int>(p.path.size()) - 1;
  int level = depth - 1;  // the root is level 0
  // Climbs from the canvas to its root, filling the path from the back. A canvas with sibling
  // index 1 under a root with index 2, in scene 1, gets the path 1, 2, 1 and depth 3.
  for (const Transform* t = &canvas.transform(); t; t = t->parent(), --level) {
    if (level < kept) p.path[static_cast<size_t>(level + 1)] = t->GetSiblingIndex();
  }
  p.depth = 1 + std::min(depth, kept);
  // Scenes in load order, the scene of objects kept across loads last (as the hierarchy
  // lists them).
  const auto& scenes = engine.scenes();
  // With three scenes the slots are 3, 1 and 2, which puts scene 0 behind the others.
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i].get() == root->gameObject().scene())
      p.path[0] = i == 0 ? static_cast<int>(scenes.size()) : static_cast<int>(i);
  }
  return p;
}

bool CanvasRegistry::Before(const Place& a, const Place& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
  const int depth = std::min(a.depth, b.depth);
  for (int i = 0; i < depth; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (a.path[k] != b.path[k]) return a.path[k] < b.path[k];
  }
  // When one path begins the other, the shorter comes first. Full ties keep the order of enabling,
  // as the sort is stable.
  return a.depth < b.depth;
}

void CanvasRegistry::RefreshButtons() {
  while (!groupsChanged_.empty()) {
    // Swapping first lets a refresh queue further changes without touching the list being walked;
    // the outer loop takes them in the same pass.
    refreshing_.swap(groupsChanged_);
    for (const Ref<GameObject>& o : refreshing_) {
      if (GameObject* g = o.Get()) RefreshButtonsBelow(*g);
    }
    refreshing_.clear();
  }
}

const std::vector<Canvas*>& CanvasRegistry::RootsInOrder(const Engine& engine) {
  places_.clear();
  for (Canvas* c : canvases_) {
    if (c->isRootCanvas()) places_.push_back(PlaceOf(engine, *c));
  }
  // A handful of canvases: an insertion sort, stable and without a buffer.
  for (size_t i = 1; i < places_.size(); ++i) {
    for (size_t j = i; j > 0 && Before(places_[j], places_[j - 1]); --j)
      std::swap(places_[j], places_[j - 1]);
  }
  roots_.clear();
  for (const Place& p : places_) roots_.push_back(p.canvas);
  return roots_;
}

}  // namespace engine
