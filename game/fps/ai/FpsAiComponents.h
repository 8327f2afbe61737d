#pragma once
// Registers the enemy-side components and their fields, so character and
// scenery templates can hold them:
//
//   {"type": "AI", "factionNum": 2, "eyeHeight": 1.6, "firstWaypoint": 1, "needBlast": false}
//   {"type": "NPCAttack", "damage": 10, "attackRange": 1.8, "attackRate": 1.2}
//   {"type": "ExplosiveObject", "hitPoints": 50, "radius": 7, "explosionDamage": 200,
//    "explosionSound": "Sounds/Explosion"}
//   {"type": "Mine", "triggerDelay": 0.2}
//   {"type": "RemoveBody", "bodyStayTime": 15}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterFpsAiComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
