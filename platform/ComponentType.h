#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace engine {

class Component;

// Finding a component by type runs on every frame (layout, drawing, physics), where
// dynamic_cast is slow: it compares type names as strings on every miss. Instead each type that
// is looked for gets a small number, and each concrete component type remembers, per number,
// whether it is one; the first lookup of a pair asks dynamic_cast once, every later one reads a
// byte.
class TypeFacts {
 public:
  static constexpr int kSlots = 512;
  enum Answer : uint8_t { Unknown = 0, No = 1, Yes = 2 };

  // The facts of one concrete type, made on first use and kept for the program's life (they
  // describe the program's classes, not any game's state).
  static TypeFacts& Of(const std::type_info& type);
  // A number for the type `T` that lookups ask for; numbers past kSlots are not remembered.
  template <class T>
  static int SlotOf() {
    static const int slot = NextSlot();
    return slot;
  }

  Answer Get(int slot) const { return answers_[static_cast<size_t>(slot)].load(kOrder); }
  void Set(int slot, bool is) { answers_[static_cast<size_t>(slot)].store(is ? Yes : No, kOrder); }

 private:
  // A race can only store the same answer twice.
  static constexpr std::memory_order kOrder = std::memory_order_relaxed;
  static int NextSlot();
  std::array<std::atomic<Answer>, kSlots> answers_{};
};

// The component as a `T`, or null; defined with Component.
template <class T>
T* ComponentAs(Component* c);
// Whether the component is a `T`; defined with Component.
template <class T>
bool IsA(Component* c);

// A search's question to a class of components: is it a `T`? The number of T reads the answer
// from the class's facts once it is known; `is` asks a component of the class the first time.
struct TypeTest {
  int slot;
  bool (*is)(Component*);
};
template <class T>
TypeTest TestFor() {
  return {TypeFacts::SlotOf<T>(), &IsA<T>};
}

}  // namespace engine
