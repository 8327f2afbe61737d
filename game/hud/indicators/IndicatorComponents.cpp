/*
 * Forwards one registry to the Reflect functions of both indicator classes.
 */
#include "game/hud/indicators/IndicatorComponents.h"

#include "game/hud/indicators/ScreenIndicator.h"

namespace outbreak {

void RegisterIndicatorComponents(eng::ComponentRegistry& r) {
  Indicator::Reflect(r);
  ScreenIndicator::Reflect(r);
}

}  // namespace outbreak
