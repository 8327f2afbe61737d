#pragma once
// A desktop game stops when its window goes to the background: on losing the
// focus the world's application pause begins (components hear
// OnApplicationPause(true), as when an ad covers the game), game time stands
// still and a captured pointer is let go; the input module has already
// released every key and button. On getting the focus back time runs again
// (unless something else set the time scale meanwhile) and the pause ends.
#include "engine/core/World.h"

namespace eng {

class FocusPause : public EngineSystem {
 public:
  // Reads Input::hasFocus(), so it must come after the InputSystem.
  void PollInput(World& world) override;
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float savedTimeScale_ = 1.f;
};

}  // namespace eng
