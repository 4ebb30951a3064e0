/*
 * Turns each co_await operand into a wait kind and its deadline, frame or condition on the
 * promise, then suspends; Resume runs the coroutine on from there.
 */
#include "platform/Routine.h"

#include "platform/Engine.h"

namespace engine {

using P = Routine::promise_type;

std::suspend_always P::await_transform(WaitForSeconds w) {
  wait = WaitKind::GameSeconds;
  // An absolute time: 2.5 seconds awaited at time 10 gives 12.5.
  until = Engine::Current().time() + w.seconds;
  return {};
}
std::suspend_always P::await_transform(WaitForSecondsRealtime w) {
  wait = WaitKind::RealSeconds;
  until = Engine::Current().unscaledTime() + w.seconds;
  return {};
}
std::suspend_always P::await_transform(WaitForNextFrame) {
  wait = WaitKind::NextFrame;
  until = static_cast<double>(Engine::Current().frameCount());
  return {};
}
std::suspend_always P::await_transform(WaitForEndOfFrame) {
  wait = WaitKind::EndOfFrame;
  return {};
}
std::suspend_always P::await_transform(WaitUntil&& w) {
  wait = WaitKind::Until;
  condition = w.Take();
  return {};
}
std::suspend_always P::await_transform(WaitWhile&& w) {
  wait = WaitKind::Until;
  // Negated, so both condition waits share one kind.
  condition = [c = w.Take()] { return !c(); };
  return {};
}

void Routine::Resume() {
  if (!handle_ || handle_.done()) return;
  handle_.promise().wait = WaitKind::None;
  handle_.resume();
  if (auto e = handle_.promise().error) {
    // Cleared before the rethrow, so a second Resume does not throw the same error again.
    handle_.promise().error = nullptr;
    std::rethrow_exception(e);
  }
}

}  // namespace engine
