/*
 * Passes one registry to the Reflect function of four layout classes, so that a single call
 * registers them all.
 */
#include "game/hud/customize/CustomizeComponents.h"

#include "game/hud/customize/CtlCustomize.h"
#include "game/hud/customize/UICtlCustomize.h"

namespace outbreak {

void RegisterCustomizeComponents(eng::ComponentRegistry& r) {
  CtlCustomize::Reflect(r);
  UICtlCustomizeItem::Reflect(r);
  UICtlCustomzeItemInGame::Reflect(r);
  UICtlCustomize::Reflect(r);
}

}  // namespace outbreak
