#pragma once
// Fixed tuning values shared by matches and windows, and the zombie-level
// reward formulas.
#include <array>

namespace outbreak {

struct GameConfig {
  static constexpr float standard_aspect = 1.7777778f;  // 16:9
  static constexpr int targetFrameRate = 60;
  static constexpr int eachMapLevelCount = 20;
  static constexpr int eachLevelGoldReward = 2000;
  static constexpr int eachLevelTicketsReward = 1;
  static constexpr int eachNormalKillReward = 100;
  static constexpr int eachNormalHeadShotReward = 300;
  static constexpr int teamModeWinReward = 5000;
  static constexpr int teamModeWinFirstReward = 10000;
  // Exclusive upper bound of the random coin reward for a video (1000-4999).
  static constexpr int watchVideoRewardNum = 5000;
  static constexpr std::array<int, 5> dailyRewardMoney{5000, 8000, 10000, 15000, 20000};
  static constexpr float maxHeavyPower = 300.f;
  static constexpr float maxLightPower = 50.f;
  static constexpr float maxLightFireRate = 0.08f;
  static constexpr float maxHeavyFireRate = 0.8f;
  static constexpr float maxAccuracy = 5.f;
  static constexpr float maxLightClipSize = 300.f;
  static constexpr float maxHeavyClipSize = 60.f;
  static constexpr float maxZoom = 8.f;
  // Participants of the running team or solo match, the player included; each
  // match controller sets it at match start.
  inline static int currentPlayerCount = 8;
  static constexpr int soloKillWins = 15;
  static constexpr int partnarNum = 3;

  // Coins for clearing zombie level `level` (numbered from 0): 2000 + 300 per
  // level the first time, a flat 300 on a level cleared before.
  static int EachLevelGoldReward(int level);
  // Tickets for the same: on the first clearing of every fifth level (shown as
  // 5, 10, 15, 20), (level + 1) / 5 + 1; otherwise 0.
  static int EachLevelTicketsReward(int level);
};

}  // namespace outbreak
