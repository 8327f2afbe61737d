#pragma once
// Task types in the task list's numbering; counts toward them go out as
// EventStringEnum::OnTaskCount (taskType, count).
namespace outbreak {

constexpr int kTaskGamePlayCount = 0;
constexpr int kTaskGameTeamPlayCount = 1;
constexpr int kTaskGameSoloPlayCount = 2;
constexpr int kTaskGameWinCount = 3;
constexpr int kTaskWeaponUpgradeCount = 4;
constexpr int kTaskKillCount = 5;
constexpr int kTaskHeadShotCount = 6;
constexpr int kTaskLuckDrawCount = 7;
constexpr int kTaskChangeTeamCount = 8;
constexpr int kTaskRewardWatchCount = 9;

}  // namespace outbreak
