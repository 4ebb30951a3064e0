#pragma once
#include <vector>

namespace ZintGames {

// Lets one editor drawer handle every reorderable list.
class BaseReorderableList {};

// A list the editor draws with drag handles; the game keeps its catalogues in these.
template <class T>
class ReorderableList : public BaseReorderableList {
 public:
  std::vector<T> List;

  void Add(const T& element) { List.push_back(element); }
  void Remove(const T& element) {
    for (auto it = List.begin(); it != List.end(); ++it) {
      if (*it == element) {
        List.erase(it);
        return;
      }
    }
  }
  T& operator[](int key) { return List.at(static_cast<size_t>(key)); }
  const T& operator[](int key) const { return List.at(static_cast<size_t>(key)); }
  auto begin() { return List.begin(); }
  auto end() { return List.end(); }
  auto begin() const { return List.begin(); }
  auto end() const { return List.end(); }

  template <class F>
  static void Fields(F& f) {
    f.Field("List", &ReorderableList::List);
  }
};

}  // namespace ZintGames
