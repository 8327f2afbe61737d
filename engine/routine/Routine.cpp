/*
 * Records in a coroutine's promise what it is waiting for, so that the scheduler can decide when
 * to resume it. The wait functions only build that record; nothing here checks whether a wait is
 * over.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace eng {

// The exception goes no further: the coroutine counts as finished, and a parent awaiting it
// continues normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(Str("Routine stopped by an exception: ", e.what()));
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

// Ownership moves to the parent's promise, which destroys the child with itself; without release()
// the awaited Routine would destroy the frame too. Returning the handle starts the child at once.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  parent.promise().wait = WaitState{WaitState::Kind::Child, 0, Time::frameCount(), {}};
  Handle child = release();
  parent.promise().child = child;
  return child;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }

namespace {
detail::WaitAwaiter Make(WaitState::Kind k, double until = 0, std::function<bool()> pred = {}) {
  return detail::WaitAwaiter{WaitState{k, until, Time::frameCount(), std::move(pred)}};
}
}  // namespace

detail::WaitAwaiter Wait(float seconds) { return Make(WaitState::Kind::Seconds, Time::clock().time + seconds); }
detail::WaitAwaiter WaitRealtime(float seconds) {
  return Make(WaitState::Kind::Realtime, Time::clock().realtime + seconds);
}
detail::WaitAwaiter NextFrame() { return Make(WaitState::Kind::NextFrame); }
detail::WaitAwaiter EndOfFrame() { return Make(WaitState::Kind::EndOfFrame); }
// Stores the current fixed time; the wait ends once the clock has gone past it.
detail::WaitAwaiter WaitFixedUpdate() { return Make(WaitState::Kind::FixedUpdate, Time::clock().fixedTime); }
detail::WaitAwaiter WaitUntil(std::function<bool()> pred) { return Make(WaitState::Kind::Until, 0, std::move(pred)); }
detail::WaitAwaiter WaitWhile(std::function<bool()> pred) { return Make(WaitState::Kind::While, 0, std::move(pred)); }

}  // namespace eng
