#pragma once
// Registers the control layout pieces: the layout store, the editor and its handles, and the
// live controls' followers.
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void RegisterCustomizeComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
