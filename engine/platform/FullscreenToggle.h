#pragma once
// F11 (the "Fullscreen" action, rebindable) and Alt+Enter switch the window
// between fullscreen and windowed; the choice is stored and the next start
// opens the same way (StoredFullscreen).
#include "engine/core/World.h"

namespace eng {

class Window;

class FullscreenToggle : public EngineSystem {
 public:
  static constexpr const char* kStoreKey = "Fullscreen";
  explicit FullscreenToggle(Window* window) : window_(window) {}
  // Reads the keys latched by the InputSystem, so it comes after it.
  void PollInput(World& world) override;
  // The key presses that ask for the switch this frame.
  static bool Requested();
  static bool StoredFullscreen();

 private:
  Window* window_;
};

}  // namespace eng
