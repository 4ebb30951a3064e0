#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
// GCC 12 can destroy the temporaries of a co_await operand twice. These waits free their
// condition in a destructor that a second run finds empty, so a named condition is safe in
// place; a lambda written in place must not own anything through an init-capture (such as
// [keep = std::make_shared<T>()]): capture pointers and plain values, or name the wait first:
//   engine::WaitUntil ready{[keep] { return keep->done; }};
//   co_await std::move(ready);
class ConditionWait {
 public:
  template <class F>
  explicit ConditionWait(F&& condition)
      : condition_(std::make_unique<std::function<bool()>>(std::forward<F>(condition))) {}
  ConditionWait(ConditionWait&&) noexcept = default;
  ConditionWait& operator=(ConditionWait&&) noexcept = default;
  ~ConditionWait() { condition_.reset(); }
  std::function<bool()> Take() { return condition_ ? std::move(*condition_) : nullptr; }

 private:
  std::unique_ptr<std::function<bool()>> condition_;
};
struct WaitUntil : ConditionWait {
  using ConditionWait::ConditionWait;
};
struct WaitWhile : ConditionWait {
  using ConditionWait::ConditionWait;
};

// A resumable routine: a C++20 coroutine that waits on the engine's clock. Components own
// their routines through StartCoroutine.
class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> condition;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitForNextFrame);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitUntil&& w);
    std::suspend_always await_transform(WaitWhile&& w);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Release();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Release(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  // Runs up to the next wait; rethrows what the routine threw.
  void Resume();

 private:
  void Release() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
