#include "game/hud/ControlsComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Localization.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/ScopeOverlay.h"

namespace outbreak {

void RegisterControlsComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  ChangeControlMotion::Reflect(r);
  ScopeOverlay::Reflect(r);
}

}  // namespace outbreak
