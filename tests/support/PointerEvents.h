#pragma once
// Pointer and touch input for tests, fed to the input system the way the
// window delivers it: screen pixels with y down. Tests speak in the engine's
// y-up screen points.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"

namespace testsupport {

inline void FeedPointer(eng::InputSystem* input, eng::InputEventType type, eng::Vec2 p, int64_t finger = 0,
                        int button = 0) {
  eng::InputEvent e;
  e.type = type;
  e.x = p.x;
  e.y = static_cast<float>(eng::Screen::height()) - p.y;
  e.fingerId = finger;
  e.button = button;
  input->Feed(e);
}

}  // namespace testsupport
