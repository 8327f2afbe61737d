#pragma once
// Registers the settings panel and the look-sensitivity row.
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RegisterSettingsComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
