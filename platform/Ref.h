/*
 * Pairs a raw pointer with the shared handle of the object it points at, so a lookup can tell
 * whether that object still lives. Reads go through Get, which checks the handle before giving the
 * pointer out, and dereferencing a dead or unset reference ends the program with a message.
 */
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "platform/Object.h"

namespace engine {

// A non-owning reference that reads as null once its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target) {        // NOLINT(google-explicit-constructor)
    if (target) {
      // This cast needs T to be a complete type derived from Object.
      handle_ = static_cast<const Object*>(target)->handle();
      ptr_ = target;
    }
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

  T* Get() const { return handle_ && handle_->object ? ptr_ : nullptr; }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset() {
    handle_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    // Two references whose targets are both gone compare equal, since each reads as null.
    return Get() == other.Get();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T& Deref() const {
    T* p = Get();
    if (!p) {
      std::fprintf(stderr, "fatal: a destroyed or unset reference was used\n");
      std::abort();
    }
    return *p;
  }

  std::shared_ptr<Handle> handle_;
  T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  // A dead target or a failed cast gives an unset reference.
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
