#include "game/hud/CrosshairComponents.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/hud/CrosshairGraphic.h"
#include "game/hud/UICrossHair.h"

namespace outbreak {

void RegisterCrosshairComponents(eng::ComponentRegistry& r) {
  r.Register<CrosshairGraphic>("CrosshairGraphic")
      .Field("color", &eng::Graphic::color)
      .Field("gap", &CrosshairGraphic::gap)
      .Field("armLength", &CrosshairGraphic::armLength)
      .Field("lineWidth", &CrosshairGraphic::lineWidth)
      .Field("outlineWidth", &CrosshairGraphic::outlineWidth)
      .Field("outlineColor", &CrosshairGraphic::outlineColor)
      .Field("dotSize", &CrosshairGraphic::dotSize)
      .Field("lockSize", &CrosshairGraphic::lockSize);

  UICrossHair::Reflect(r);
}

}  // namespace outbreak
