#include "game/fps/effects/EffectsComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/effects/ShellEjector.h"

namespace outbreak {

void RegisterEffectsComponents(eng::ComponentRegistry& r) {
  PoolSlot::Reflect(r);
  ObjectPool::Reflect(r);

  ImpactEffects::Reflect(r);

  EffectLifetime::Reflect(r);

  ShellEjector::Reflect(r);
}

}  // namespace outbreak
