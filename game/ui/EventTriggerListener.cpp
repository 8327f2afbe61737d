/*
 * Adds the caller's function to the control's own event, wrapped for buttons in a lambda that can
 * play the click sound first.
 */
#include "game/ui/EventTriggerListener.h"

#include "game/core/AudioManager.h"

namespace outbreak {

void EventTriggerListener::PlayClickSound() {
  if (AudioManager::instance && AudioManager::instance->IsAlive())
    AudioManager::instance->PlayEffect(SoundType::Sound_Button);
}

int EventTriggerListener::OnClickAddListener(eng::Button* button, std::function<void()> listener,
                                             bool isNeedClickAudio) {
  if (!button) return 0;
  return button->onClick.AddListener([listener = std::move(listener), isNeedClickAudio] {
    if (isNeedClickAudio) PlayClickSound();
    // An empty listener is allowed: the button then just makes its sound.
    if (listener) listener();
  });
}

int EventTriggerListener::OnToggleValueChangedListener(eng::Toggle* toggle, std::function<void(bool)> listener,
                                                       bool /*isNeedClickAudio*/) {
  // A toggle gets no wrapper, so an empty function is turned away here.
  if (!toggle || !listener) return 0;
  return toggle->onValueChanged.AddListener(std::move(listener));
}

}  // namespace outbreak
