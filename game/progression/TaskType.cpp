/*
 * Maps each task kind to its two fixed strings through one table, with a range check before each
 * lookup.
 */
#include "game/progression/TaskType.h"

namespace outbreak {

namespace {
struct Names {
  const char* name;
  const char* key;
};
// Rows are found by the enumerator's number, so their order must match TaskType. Changing a string
// orphans the progress already stored under it.
constexpr Names kNames[kTaskTypeCount] = {
    {"GamePlayCount", "gamePlayCount"},           {"GameTeamPlayCount", "gameTeamPlayCount"},
    {"GameSoloPlayCount", "gameSoloPlayCount"},   {"GameWinCount", "gameWinCount"},
    {"WeaponUpgradeCount", "weaponUpgradeCount"}, {"KillCount", "killCount"},
    {"HeadShotCount", "headShotCount"},           {"LuckDrawCount", "luckDrawCount"},
    {"ChangeTeamCount", "changeTeamCount"},       {"RewardWatchCount", "rewardWatchCount"},
};
}  // namespace

const char* TaskTypeName(TaskType type) {
  const int i = static_cast<int>(type);
  return IsTaskType(i) ? kNames[i].name : "";
}

const char* TaskCounterKey(TaskType type) {
  const int i = static_cast<int>(type);
  return IsTaskType(i) ? kNames[i].key : "";
}

}  // namespace outbreak
