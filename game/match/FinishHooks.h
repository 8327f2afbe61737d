#pragma once
// Where the results panels reach parts of the game that are built elsewhere
// (the HUD's revival panels, the start-up object's menu flags). Each owner
// fills its hook when it comes up and clears it when it goes; an empty hook
// is skipped. Task counts go through CombatHooks::saveTaskCount, the one hook
// of the task list.
#include <functional>

namespace outbreak {

// Task types the results count, in the task list's numbering.
constexpr int kTaskGamePlayCount = 0;
constexpr int kTaskGameTeamPlayCount = 1;
constexpr int kTaskGameSoloPlayCount = 2;
constexpr int kTaskGameWinCount = 3;

struct FinishHooks {
  // SimpleHUD.Instance: hides the zombie-level revival panel.
  static std::function<void()> hideNormalRevivalPlane;
  // SimpleHUD.Instance: hides the team-match revival panel.
  static std::function<void()> hideTeamRevivalPlane;
  // LoadingOnces.Instance->isToNextLevel = true: the menu opens the level
  // selection on arrival.
  static std::function<void()> setToNextLevel;
  // LoadingOnces.Instance->isShowAdsFromSettlement = true: the menu runs its
  // return-from-match steps on arrival.
  static std::function<void()> setShowAdsFromSettlement;

  static void Clear();
};

}  // namespace outbreak
