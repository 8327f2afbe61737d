#pragma once
// Registers the effect and projectile components with their template fields:
// ObjectPool, PoolSlot, ImpactEffects, EffectLifetime, ShellEjector,
// M79BulletObject, NormalBullet, GrenadeObject and ChangeHandSkins.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterEffectsComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
