#pragma once
// The match selection: which map, which zombie level, which kind of match.
// Lives only while the application runs (never stored) and survives scene
// changes, so the front-end's choice is there when the match scene starts.
#include <string>

namespace outbreak {

class GameConst {
 public:
  static GameConst& GetInstance();

  GameConst(const GameConst&) = delete;
  GameConst& operator=(const GameConst&) = delete;

  int enemyStartCount = 6;
  int enemyMaxCount = 26;
  bool isTeamMode = true;   // set by GetSceneName
  int currentMapIndex = 0;  // team map 1-4; set by GetSceneName
  // "NormalMap0" ... "NormalMap4" or "level1" ... "level4"; also the map's
  // progress key in the archive.
  std::string currentMapName;
  // Zombie level chosen or being played, numbered from 0.
  int currentNormalMapLevel = 1;

  // True when the chosen level has not been cleared before
  // (currentNormalMapLevel >= the map's stored progress).
  bool IsNewLevel() const;
  // Scene to load for the selection ("ZombieNormal1" for anything unknown);
  // sets isTeamMode and, for team maps, currentMapIndex.
  std::string GetSceneName();
  // True when team map `mapIndex` may be played (true means open).
  bool CheckIsLocked(int mapIndex) const;

 private:
  GameConst() = default;
  static GameConst* instance;
};

}  // namespace outbreak
