/*
 * Registers the five bot component types with the registry, so their fields can be filled in by
 * name.
 */
#include "game/bots/BotComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotTarget.h"
#include "game/bots/BotWeapon.h"

namespace outbreak {

void RegisterBotComponents(eng::ComponentRegistry& r) {
  BotTarget::Reflect(r);
  BotHealth::Reflect(r);
  BotHitBox::Reflect(r);
  BotWeapon::Reflect(r);
  BotBrain::Reflect(r);
}

}  // namespace outbreak
