/*
 * Registers the window framework's component types, with the fields templates may set, so that
 * scenes can create them by name.
 */
#include "game/ui/UiFramework.h"

#include "game/core/Localization.h"
#include "game/ui/UIAdaptation.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowPanel.h"

namespace outbreak {

void RegisterUiFrameworkComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  r.Register<UIMainController>("UIMainController")
      .Field("mainPlane", &UIMainController::mainPlane)
      .Field("_countDown", &UIMainController::_countDown);
  r.Register<GameUIRoot>("GameUIRoot");
  r.Register<UIWindowPanel>("UIWindowPanel").Field("bgImage", &UIWindowPanel::bgImage);
  // Kept in a named variable because RegisterWindowFields takes its builder by non-const
  // reference.
  auto window = r.Register<UIBaseWindow>("UIBaseWindow");
  RegisterWindowFields(window);
  r.Register<UIAdaptation>("UIAdaptation");
}

}  // namespace outbreak
