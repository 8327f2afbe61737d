#include "game/ui/hub/HubComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/hub/ZhenYingMouseDown.h"

namespace outbreak {

void RegisterHubComponents(eng::ComponentRegistry& r) {
  MapChoosePlane::Reflect(r);
  ZhenYingMouseDown::Reflect(r);
}

}  // namespace outbreak
