/*
 * Turns the shared match selection into answers for other code. GetSceneName looks currentMapName
 * up in a fixed table and records the kind of match on the way, while IsNewLevel and CheckIsLocked
 * consult the progress kept in ArchiveData. currentMapName must be set before GetSceneName or
 * IsNewLevel is called.
 */
#include "game/data/GameConst.h"

#include <array>
#include <string_view>

#include "game/data/ArchiveData.h"

namespace outbreak {

GameConst* GameConst::instance = nullptr;

GameConst& GameConst::GetInstance() {
  if (!instance) instance = new GameConst();
  return *instance;
}

// With stored progress 3, level 3 is new and level 2 is not.
bool GameConst::IsNewLevel() const {
  return currentNormalMapLevel >= ArchiveData::GetInstance().GetMapLevel(currentMapName);
}

std::string GameConst::GetSceneName() {
  struct Row {
    std::string_view map, scene;
    int teamIndex;  // 0 for zombie maps
  };
  static constexpr std::array<Row, 11> kScenes{{
      {"NormalMap0", "ZombieNormal1", 0},
      {"NormalMap1", "ZombieNormal2", 0},
      {"NormalMap2", "ZombieNormal3", 0},
      {"NormalMap3", "ZombieNormal4", 0},
      {"NormalMap4", "ZombieNormal5", 0},
      {"level1", "ZombieTeam1", 1},
      {"level2", "ZombieTeam2", 2},
      {"level3", "ZombieTeam3", 3},
      {"level4", "ZombieTeam4", 4},
      // Bot arenas: the kind of match (isTeamMode) is chosen beside the arena.
      {"arena1", "Arena1", -1},
      {"arena2", "Arena2", -1},
  }};
  for (const Row& r : kScenes) {
    if (r.map != currentMapName) continue;
    // Arena rows leave before isTeamMode is written, so the value set earlier stands.
    if (r.teamIndex < 0) return std::string(r.scene);
    isTeamMode = r.teamIndex != 0;
    if (isTeamMode) currentMapIndex = r.teamIndex;
    return std::string(r.scene);
  }
  isTeamMode = false;
  return "ZombieNormal1";
}

bool GameConst::CheckIsLocked(int mapIndex) const {
  const ArchiveData& archive = ArchiveData::GetInstance();
  // An archive value of 1 opens the map whatever the progress; otherwise maps 3, 4, 7 and 8 need
  // progress 5 on their zombie map.
  if (archive.GetIsUnLockedNum("level" + std::to_string(mapIndex)) == 1) return true;
  if (mapIndex < 3 || mapIndex == 5 || mapIndex == 6) return true;
  switch (mapIndex) {
    case 3: return archive.GetMapLevel("NormalMap0") > 4;
    case 4: return archive.GetMapLevel("NormalMap1") > 4;
    case 7: return archive.GetMapLevel("NormalMap2") > 4;
    case 8: return archive.GetMapLevel("NormalMap3") >= 5;
    default: return false;
  }
}

}  // namespace outbreak
