/*
 * Registers the profile window and its two helper components by name; only SelfProfile adds
 * fields, the shared window ones, because the parts are looked up in code.
 */
#include "game/ui/profile/ProfileComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "game/ui/profile/ChangeHeadPlane.h"
#include "game/ui/profile/HeadIconItem.h"
#include "game/ui/profile/SelfProfile.h"

namespace outbreak {

void RegisterProfileComponents(eng::ComponentRegistry& registry) {
  auto profile = registry.Register<SelfProfile>("SelfProfile");
  RegisterWindowFields(profile);
  registry.Register<ChangeHeadPlane>("ChangeHeadPlane");
  registry.Register<HeadIconItem>("HeadIconItem");
}

}  // namespace outbreak
