/*
 * Passes one registry through the registration functions of several HUD components, together with
 * the localization and kill-feed groups, so that start-up code needs a single call before
 * templates that name these types are loaded.
 */
#include "game/hud/HudComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Localization.h"
#include "game/hud/HudPanelRects.h"
#include "game/hud/KillFeed.h"
#include "game/hud/NameTips.h"
#include "game/hud/PartnerItem.h"
#include "game/hud/SimpleHUD.h"
#include "game/hud/WeaponChooseInGame.h"

namespace outbreak {

void RegisterHudComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  SimpleHUD::Reflect(r);
  PartnerItem::Reflect(r);
  NameTips::Reflect(r);
  HudPanelRects::Reflect(r);
  WeaponChooseInGame::Reflect(r);
  WeaponChooseItemInGame::Reflect(r);

  RegisterKillFeedComponents(r);
}

}  // namespace outbreak
