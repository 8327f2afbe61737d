#pragma once
// Wires buttons and toggles of windows. A click handler plays the button
// sound first (when asked) and then runs the listener; extra values given
// here are handed to the listener on every click.
#include <functional>
#include <utility>

#include "engine/ui/Selectable.h"

namespace outbreak {

class EventTriggerListener {
 public:
  // Nothing happens when the button is missing. Returns the listener id (0: none).
  static int OnClickAddListener(eng::Button* button, std::function<void()> listener, bool isNeedClickAudio = true);

  template <class... V>
  requires(sizeof...(V) >= 1 && sizeof...(V) <= 3) static int OnClickAddListener(eng::Button* button,
                                                                                 std::function<void(V...)> listener,
                                                                                 bool isNeedClickAudio, V... values) {
    if (!listener) return 0;
    return OnClickAddListener(
        button, [listener = std::move(listener), values...] { listener(values...); }, isNeedClickAudio);
  }

  // Passes the new on/off state; plays no sound.
  static int OnToggleValueChangedListener(eng::Toggle* toggle, std::function<void(bool)> listener,
                                          bool isNeedClickAudio = false);

  // The click sound through the live AudioManager, if there is one.
  static void PlayClickSound();
};

}  // namespace outbreak
