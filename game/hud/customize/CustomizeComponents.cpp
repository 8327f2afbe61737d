#include "game/hud/customize/CustomizeComponents.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/hud/customize/CtlCustomize.h"
#include "game/hud/customize/UICtlCustomize.h"

namespace outbreak {

void RegisterCustomizeComponents(eng::ComponentRegistry& r) {
  r.Register<CtlCustomize>("CtlCustomize");
  r.Register<UICtlCustomizeItem>("UICtlCustomizeItem").Field("id", &UICtlCustomizeItem::id);
  r.Register<UICtlCustomzeItemInGame>("UICtlCustomzeItemInGame").Field("id", &UICtlCustomzeItemInGame::id);
  r.Register<UICtlCustomize>("UICtlCustomize")
      .Field("sizeScaleSlider", &UICtlCustomize::sizeScaleSlider)
      .Field("slizeScaleValue", &UICtlCustomize::slizeScaleValue)
      .Field("selectedTrans", &UICtlCustomize::selectedTrans);
}

}  // namespace outbreak
