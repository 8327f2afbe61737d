#include "game/match/FinishComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Localization.h"
#include "game/match/UIFinishNormal.h"

namespace outbreak {

void RegisterFinishComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  UIFinishNormal::Reflect(r);
}

}  // namespace outbreak
