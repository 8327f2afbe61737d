/*
 * Holds the four static hooks, which start out empty; Clear empties them again, so a caller that
 * tests first skips them.
 */
#include "game/combat/CombatHooks.h"

namespace outbreak {

std::function<void()> CombatHooks::addKillEnemyNum;
std::function<void(int, int)> CombatHooks::saveTaskCount;
std::function<void()> CombatHooks::headShootEvent;
std::function<void(float)> CombatHooks::startBulletTime;

void CombatHooks::Clear() {
  addKillEnemyNum = nullptr;
  saveTaskCount = nullptr;
  headShootEvent = nullptr;
  startBulletTime = nullptr;
}

}  // namespace outbreak
