#pragma once
// Registers the match components and their fields for scenes and templates:
//
//   {"type": "GameControllerNormalMode", "musicName": 1, "m_Player": "Player",
//    "enemiesObjects": ["Zombies/Walker", "Zombies/Runner"], "enemiesBossObjects": ["Zombies/Boss"],
//    "enemiesSpwanPosition": ["EnemySpawnPoints/Spawn_01"], "playerSpawnPosition": [...],
//    "rt_Finish": "UI/Finish", "ac_Start": "Sounds/Start", "ac_BossSpawn": "Sounds/Boss",
//    "audioSource": "."}
//
// Template lists are resource paths; a path that does not load is logged and left out.
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterMatchComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
