#pragma once
// The kinds of activity the daily tasks count. The numbers travel on the
// event bus ("On_Task_Count" carries them as int) and name the store keys.
#include <string>

namespace outbreak {

enum class TaskType : int {
  GamePlayCount = 0,
  GameTeamPlayCount = 1,
  GameSoloPlayCount = 2,
  GameWinCount = 3,
  WeaponUpgradeCount = 4,
  KillCount = 5,
  HeadShotCount = 6,
  LuckDrawCount = 7,
  ChangeTeamCount = 8,
  RewardWatchCount = 9,
};

inline constexpr int kTaskTypeCount = 10;

inline bool IsTaskType(int value) { return value >= 0 && value < kTaskTypeCount; }
// The enumerator's own name ("KillCount"); the "_MaxNum" and "_Collected" keys start with it.
const char* TaskTypeName(TaskType type);
// The counter's store key ("killCount").
const char* TaskCounterKey(TaskType type);

}  // namespace outbreak
