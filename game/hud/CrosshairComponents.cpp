/*
 * Has each crosshair and hit-feedback component register its own template fields; a new field goes
 * into that component's Reflect.
 */
#include "game/hud/CrosshairComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/hud/CrosshairGraphic.h"
#include "game/hud/HitFeedback.h"
#include "game/hud/UICrossHair.h"

namespace outbreak {

void RegisterCrosshairComponents(eng::ComponentRegistry& r) {
  CrosshairGraphic::Reflect(r);
  HitMarker::Reflect(r);
  HurtFlash::Reflect(r);

  UICrossHair::Reflect(r);
}

}  // namespace outbreak
