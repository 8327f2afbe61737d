/*
 * Passes one component registry to both match controllers, so that each registers its own fields.
 */
#include "game/match/MatchComponents.h"

#include "game/match/GameController.h"
#include "game/match/GameControllerNormalMode.h"

namespace outbreak {

void RegisterMatchComponents(eng::ComponentRegistry& r) {
  GameControllerNormalMode::Reflect(r);
  GameController::Reflect(r);
}

}  // namespace outbreak
