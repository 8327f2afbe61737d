/*
 * Works out zombie-level rewards; whether a level counts as new comes from the selection in
 * GameConst, not from the level passed in.
 */
#include "game/data/GameConfig.h"

#include "game/data/GameConst.h"

namespace outbreak {

int GameConfig::EachLevelGoldReward(int level) {
  if (!GameConst::GetInstance().IsNewLevel()) return 300;
  return eachLevelGoldReward + level * 300;
}

int GameConfig::EachLevelTicketsReward(int level) {
  const int shown = level + 1;
  if (!GameConst::GetInstance().IsNewLevel() || shown % 5 != 0) return 0;
  return shown / 5 + eachLevelTicketsReward;
}

}  // namespace outbreak
