/*
 * Acts only on the poll where the focus flag and paused_ disagree, so a time scale is saved once
 * per pause.
 */
#include "engine/platform/FocusPause.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace eng {

void FocusPause::PollInput(World& world) {
  bool focused = Input::hasFocus();
  if (!focused && !paused_) {
    paused_ = true;
    savedTimeScale_ = world.clock().timeScale;
    world.clock().timeScale = 0.f;
    Input::SetCursorLocked(false);
    Log::Info("The window lost the focus: the game is paused");
    world.SetApplicationPaused(true);
  } else if (focused && paused_) {
    paused_ = false;
    // Any value other than 0 was set during the pause, so it wins over the saved one.
    if (world.clock().timeScale == 0.f) world.clock().timeScale = savedTimeScale_;
    Log::Info("The window has the focus again: the game goes on");
    world.SetApplicationPaused(false);
  }
}

}  // namespace eng
