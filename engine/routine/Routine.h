#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Blink(Image* img) {
//     for (int i = 0; i < 3; ++i) { img->enabled = !img->enabled; co_await Wait(0.2f); }
//   }
//   component->StartRoutine(Blink(img), "Blink");
//
// A started routine runs at once up to its first wait, then continues in the
// routine phase of later frames. A routine awaiting another Routine runs it as a
// child and continues when the child ends. Routines belong to a component and
// stop when its object is deactivated or destroyed.
#include <coroutine>
#include <functional>
#include <string>

namespace eng {

struct WaitState {
  enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedUpdate, Until, While, Child };
  Kind kind = Kind::None;
  double until = 0;
  long frame = 0;  // frame in which the wait began
  std::function<bool()> pred;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::coroutine_handle<promise_type> child{};
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await Child(): runs the child at once, continues when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle h_{};
};

namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Game-time seconds (follow the time scale; never elapse while it is 0).
detail::WaitAwaiter Wait(float seconds);
// Real seconds, whatever the time scale.
detail::WaitAwaiter WaitRealtime(float seconds);
detail::WaitAwaiter NextFrame();
// After rendering, in the same frame.
detail::WaitAwaiter EndOfFrame();
// After the next fixed step.
detail::WaitAwaiter WaitFixedUpdate();
detail::WaitAwaiter WaitUntil(std::function<bool()> pred);
detail::WaitAwaiter WaitWhile(std::function<bool()> pred);

// Identifies a started routine; 0 is none.
struct RoutineHandle {
  unsigned long id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
