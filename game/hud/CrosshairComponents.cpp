/*
 * Maps template keys to the members of the crosshair picture and of the component that steers it,
 * each through a plain member pointer with no conversion.
 */
#include "game/hud/CrosshairComponents.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/hud/CrosshairGraphic.h"
#include "game/hud/UICrossHair.h"

namespace outbreak {

void RegisterCrosshairComponents(eng::ComponentRegistry& r) {
  using G = CrosshairGraphic;
  // Only the look is exposed here. The fields visible, lockVisible and lockScreen are left out, so
  // a template can't set them by these keys.
  r.Register<G>("CrosshairGraphic")
      .Field("color", &eng::Graphic::color)
      .Field("gap", &G::gap)
      .Field("armLength", &G::armLength)
      .Field("lineWidth", &G::lineWidth)
      .Field("outlineWidth", &G::outlineWidth)
      .Field("outlineColor", &G::outlineColor)
      .Field("dotSize", &G::dotSize)
      .Field("lockSize", &G::lockSize);

  using C = UICrossHair;
  // The masks are plain integers with one bit per layer: 8192 is 1 << 13, layer 13 alone.
  r.Register<C>("UICrossHair")
      .Field("hairCrossCamera", &C::hairCrossCamera)
      .Field("EnemyMask", &C::EnemyMask)
      .Field("sightMask", &C::sightMask)
      .Field("updateTimeSpeed", &C::updateTimeSpeed)
      .Field("MoveSpeed", &C::MoveSpeed)
      .Field("targetColor", &C::targetColor)
      .Field("idleGap", &C::idleGap)
      .Field("moveGap", &C::moveGap)
      .Field("fireGap", &C::fireGap)
      .Field("spreadLerp", &C::spreadLerp);
}

}  // namespace outbreak
