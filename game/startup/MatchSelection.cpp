#include "game/startup/MatchSelection.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"

namespace outbreak {

std::string MapNameForScene(const std::string& sceneName) {
  // Asks GameConst's own table, so the two can never disagree; the selection
  // is put back as it was.
  GameConst& c = GameConst::GetInstance();
  const std::string savedName = c.currentMapName;
  const bool savedTeam = c.isTeamMode;
  const int savedIndex = c.currentMapIndex;
  const std::string candidates[] = {"NormalMap0", "NormalMap1", "NormalMap2", "NormalMap3", "NormalMap4", "level1",
                                    "level2",     "level3",     "level4",     "arena1",     "arena2"};
  std::string found;
  for (const std::string& map : candidates) {
    c.currentMapName = map;
    if (c.GetSceneName() == sceneName) {
      found = map;
      break;
    }
  }
  c.currentMapName = savedName;
  c.isTeamMode = savedTeam;
  c.currentMapIndex = savedIndex;
  return found;
}

bool SelectMatchForScene(const std::string& sceneName, int level) {
  std::string map = MapNameForScene(sceneName);
  if (map.empty()) return false;
  GameConst& c = GameConst::GetInstance();
  c.currentMapName = map;
  c.GetSceneName();
  if (level < 0) return true;
  if (c.isTeamMode) {
    // A team map has one open-ended level: the stored team progress the match reads.
    ArchiveData::GetInstance().SetMapLevel("TeamMode", level);
    eng::Log::Info(eng::Str("Team level ", level, " (stored as the team progress)."));
  } else {
    c.currentNormalMapLevel = std::min(level, GameConfig::eachMapLevelCount - 1);
  }
  return true;
}

}  // namespace outbreak
