#include "game/hud/indicators/IndicatorComponents.h"

#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/hud/indicators/ScreenIndicator.h"

namespace outbreak {

void RegisterIndicatorComponents(eng::ComponentRegistry& r) {
  r.Register<Indicator>("Indicator")
      .Field("_damageShowTime", &Indicator::_damageShowTime)
      .Field("_damageDofadeTime", &Indicator::_damageDofadeTime);
  r.Register<ScreenIndicator>("ScreenIndicator")
      .Field("screenBoundOffset", &ScreenIndicator::screenBoundOffset)
      .Field("offsetEnemyPositon", &ScreenIndicator::offsetEnemyPositon)
      .Field("indicatorTemplate", &ScreenIndicator::indicatorTemplate);
}

}  // namespace outbreak
