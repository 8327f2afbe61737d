#pragma once
// Registers the match's pickups and the edge-climb trigger.
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RegisterPickupComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
