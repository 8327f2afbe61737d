/*
 * Both settings components are registered through their own Reflect functions.
 */
#include "game/ui/settings/SettingsComponents.h"

#include "game/ui/settings/Setting.h"

namespace outbreak {

void RegisterSettingsComponents(eng::ComponentRegistry& r) {
  Setting::Reflect(r);
  SensivitySlider::Reflect(r);
}

}  // namespace outbreak
