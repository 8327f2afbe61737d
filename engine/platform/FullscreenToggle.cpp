/*
 * Switches the window when asked and keeps the choice as a stored 1 or 0, with windowed as the
 * default.
 */
#include "engine/platform/FullscreenToggle.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/store/KeyValueStore.h"

namespace eng {

bool FullscreenToggle::Requested() {
  bool alt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);
  // Enter must go down in this frame while Alt is merely held, so keeping both down switches once.
  bool enter = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter);
  return Input::GetButtonDown("Fullscreen") || (alt && enter);
}

bool FullscreenToggle::StoredFullscreen() { return Prefs::GetInt(kStoreKey, 0) != 0; }

void FullscreenToggle::PollInput(World&) {
  if (!window_ || !Requested()) return;
  bool on = !window_->fullscreen();
  window_->SetFullscreen(on);
  Prefs::SetInt(kStoreKey, on ? 1 : 0);
  Log::Info(on ? "Fullscreen" : "Windowed");
}

}  // namespace eng
