#pragma once
// Registers the damage direction arrows and their manager.
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RegisterIndicatorComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
