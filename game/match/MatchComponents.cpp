#include "game/match/MatchComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/match/GameControllerNormalMode.h"

namespace outbreak {

void RegisterMatchComponents(eng::ComponentRegistry& r) { GameControllerNormalMode::Reflect(r); }

}  // namespace outbreak
