#pragma once
// SDL (through D-Bus), the audio stack and the GL driver keep a few
// allocations for the life of the process. They are not ours, so in
// sanitizer builds the leak checker skips what those start-up calls allocate;
// memory errors inside them are still caught.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {

template <class F>
auto OutsideLeakCheck(F&& f) {
#if defined(__SANITIZE_ADDRESS__)
  struct Scope {
    Scope() { __lsan_disable(); }
    ~Scope() { __lsan_enable(); }
  } scope;
#endif
  return f();
}

}  // namespace eng
