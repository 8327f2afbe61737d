#include "game/ui/settings/SettingsComponents.h"

#include "game/hud/customize/UICtlCustomize.h"
#include "game/ui/UiFramework.h"
#include "game/ui/settings/Setting.h"

namespace outbreak {

void RegisterSettingsComponents(eng::ComponentRegistry& r) {
  auto setting = r.Register<Setting>("Setting");
  RegisterWindowFields(setting).Field("customPlane", &Setting::customPlane);
  r.Register<SensivitySlider>("SensivitySlider");
}

}  // namespace outbreak
