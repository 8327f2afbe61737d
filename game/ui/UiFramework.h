#pragma once
// Makes the window framework's components known to templates and scenes:
//
//   {"type": "UIMainController", "mainPlane": null}     // finds UIRootBack/Front/Help by name
//   {"type": "GameUIRoot"}
//   {"type": "UIWindowPanel", "bgImage": "."}
//   {"type": "UIBaseWindow", "animator": "."}           // a plain window; screens register their own
//   {"type": "UIAdaptation"}                            // beside a CanvasScaler
//
// Window classes derived from UIBaseWindow add the base fields ("animator")
// through RegisterWindowFields; the kind is set when the window is created.
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UIBaseWindow.h"

namespace outbreak {

void RegisterUiFrameworkComponents(eng::ComponentRegistry& registry);

template <class W>
eng::ComponentTypeBuilder<W>& RegisterWindowFields(eng::ComponentTypeBuilder<W>& b) {
  return b.Field("animator", &UIBaseWindow::animator);
}

}  // namespace outbreak
