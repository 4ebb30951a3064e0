#pragma once
#include <array>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace engine {

class Canvas;
class Engine;
class GridLayoutGroup;

// The UI elements the layout pass visits every frame, kept by their own enable and disable
// hooks so that no frame walks the whole scene to find them: the active, enabled canvases and
// grids. Entries are removed when they are disabled, which always comes before destruction.
class CanvasRegistry {
 public:
  // The running engine's registry, made on first use; it lives as long as the engine.
  static CanvasRegistry& Of(Engine& engine);

  void Add(Canvas& canvas);
  void Remove(Canvas& canvas);
  void Add(GridLayoutGroup& grid);
  void Remove(GridLayoutGroup& grid);

  // The active, enabled root canvases in drawing order: by sorting order, then hierarchy
  // order. Valid until the next call.
  const std::vector<Canvas*>& RootsInOrder(const Engine& engine);
  const std::vector<GridLayoutGroup*>& grids() const { return grids_; }

  // What the canvas groups on `object` allow changed: its buttons are told in the next pass.
  void GroupsChanged(GameObject& object) { groupsChanged_.emplace_back(&object); }
  // Tells them (the layout pass).
  void RefreshButtons();

 private:
  // Where an object comes in the hierarchy: its scene, then the sibling index at each level
  // from the root down. Deeper levels than it holds do not take part in the order.
  struct Place {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;
    std::array<int, 16> path{};
  };
  static Place PlaceOf(const Engine& engine, Canvas& canvas);
  static bool Before(const Place& a, const Place& b);

  std::vector<Canvas*> canvases_;  // non-owning, in the order they were enabled
  std::vector<GridLayoutGroup*> grids_;
  std::vector<Place> places_;  // reused by RootsInOrder, so a frame allocates nothing
  std::vector<Canvas*> roots_;
  std::vector<Ref<GameObject>> groupsChanged_;
  std::vector<Ref<GameObject>> refreshing_;
};

}  // namespace engine
