/*
 * Works out the coins and tickets a zombie level earns, books a match's earnings in the archive
 * and sizes the steps of the coin counter. Working out a reward and paying it are separate calls,
 * so a caller can show the lines before or after the payment. Totals cap at the int limits.
 */
#include "game/match/FinishRewards.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/log/Log.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GamePlayData.h"

namespace outbreak {

namespace {
int NonNegative(int n, const char* what) {
  if (n >= 0) return n;
  eng::Log::Warning(eng::Str("Results: the match reports ", n, " ", what, "; counted as 0."));
  return 0;
}

// Lifetime totals and rewards stop at the largest int instead of wrapping negative.
int SaturatingAdd(int a, int b) {
  // Widening first keeps the sum itself from overflowing before it is clamped.
  const int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int SaturatingMul(int a, int b) {
  const int64_t p = static_cast<int64_t>(a) * b;
  return static_cast<int>(std::clamp<int64_t>(p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

int ZombieLevelReward::total() const { return SaturatingAdd(SaturatingAdd(killCash, headShotCash), levelBonus); }

ZombieLevelReward ZombieLevelRewardFor(int kills, int headShots, bool success, int level) {
  ZombieLevelReward r;
  r.kills = NonNegative(kills, "kills");
  r.headShots = NonNegative(headShots, "head kills");
  r.killCash = SaturatingMul(r.kills, GameConfig::eachNormalKillReward);
  r.headShotCash = SaturatingMul(r.headShots, GameConfig::eachNormalHeadShotReward);
  if (success) r.levelBonus = GameConfig::EachLevelGoldReward(level);
  // The level's tickets come whatever the outcome.
  r.tickets = GameConfig::EachLevelTicketsReward(level);
  return r;
}

void PayMatchReward(int kills, int headShots, int coins, int tickets) {
  ArchiveData::Transaction payment;  // all of it or nothing; the events after the commit
  ArchiveData& a = ArchiveData::GetInstance();
  if (headShots >= 1) a.SetHeadshotNum(SaturatingAdd(a.GetHeadshotNum(), headShots));
  if (kills >= 1) a.SetKillNum(SaturatingAdd(a.GetKillNum(), kills));
  // UseMoney and UseTickets spend their argument, so a negated amount pays it in.
  a.UseMoney(-coins);
  if (tickets >= 1) a.UseTickets(-tickets);
  GamePlayData::AddLocalDataVersion();
}

int CountUpStep(int from, int to) {
  const int64_t diff = static_cast<int64_t>(to) - from;
  if (diff == 0) return 0;
  // From 0 to 120 the step is (120 + 49) / 50 = 3, reached in 40 steps; from 0 to 7 it is 1. The
  // sign is put back afterwards for counting down.
  const int64_t mag = (std::abs(diff) + 49) / 50;  // ceiling of |diff| / 50, at least 1
  return static_cast<int>(diff > 0 ? mag : -mag);
}

}  // namespace outbreak
