/*
 * Registers the window framework in one call; the plain UIBaseWindow gets its fields through the
 * same RegisterWindowFields helper that derived windows use.
 */
#include "game/ui/UiFramework.h"

#include "game/core/Localization.h"
#include "game/ui/UIAdaptation.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowPanel.h"

namespace outbreak {

void RegisterUiFrameworkComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  UIMainController::Reflect(r);
  GameUIRoot::Reflect(r);
  UIWindowPanel::Reflect(r);
  auto window = r.Register<UIBaseWindow>("UIBaseWindow");
  RegisterWindowFields(window);
  UIAdaptation::Reflect(r);
}

}  // namespace outbreak
