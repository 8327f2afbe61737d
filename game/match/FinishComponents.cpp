/*
 * Passes one registry to the localization setup and then to each results type's Reflect, so one
 * call makes them known to scenes.
 */
#include "game/match/FinishComponents.h"

#include "game/core/Localization.h"
#include "game/match/CardPrize.h"
#include "game/match/ScoreBoard.h"
#include "game/match/UIFinish.h"
#include "game/match/UIFinishNormal.h"

namespace outbreak {

void RegisterFinishComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  UIFinishNormal::Reflect(r);
  UIFinish::Reflect(r);
  KillInfoPlaneItem::Reflect(r);
  KillInfoPlane::Reflect(r);
  CardPrize::Reflect(r);
}

}  // namespace outbreak
