#pragma once
// Registers the damage-model components and their fields for templates:
//
//   {"type": "CharacterDamage", "hitPoints": 100, "removeBody": true, "bodyStayTime": 15,
//    "deadReplacement": "Characters/ZombieCorpse", "dieSound": "Sounds/ZombieDie"}
//   {"type": "LocationDamage", "damageMultiplier": 2, "headShot": "Sounds/HeadShot"}
//   {"type": "ZombieExplosion", "explosionDamage": 200, "radius": 7, "bombClip": "Sounds/Explosion"}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterCombatComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
