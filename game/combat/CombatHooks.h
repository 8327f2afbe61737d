#pragma once
// Where the damage model reaches parts of the game that are not written yet
// (the kill counter, the task list, the HUD, the player's bullet time). Each
// owner fills its hook when it comes up and clears it when it goes; an empty
// hook is skipped.
#include <functional>

namespace outbreak {

// Task type of the kill task in the task list.
constexpr int kTaskKillCount = 5;

struct CombatHooks {
  // GameManager.Instance.killEnemyNum += 1, for every character death.
  static std::function<void()> addKillEnemyNum;
  // TaskManager.Instance.SaveTaskCount(type, count).
  static std::function<void(int type, int count)> saveTaskCount;
  // SimpleHUD.Instance.HeadShootEvent(): the head-kill badge and count.
  static std::function<void()> headShootEvent;
  // The player controller's bullet time, for `seconds`.
  static std::function<void(float seconds)> startBulletTime;

  static void Clear();
};

}  // namespace outbreak
