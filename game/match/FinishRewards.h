#pragma once
// What a finished match earns and the one payment of it into the archive,
// shared by the results panels.
namespace outbreak {

// The coin lines of a zombie level's results.
struct ZombieLevelReward {
  int kills = 0;
  int headShots = 0;
  int killCash = 0;      // 100 per kill
  int headShotCash = 0;  // 300 per head kill
  int levelBonus = 0;    // success only: 2000 + 300 x level the first time, else 300
  int tickets = 0;       // every fifth level played at the furthest unlocked level, won or lost
  // The coins of the match (capped at the largest int).
  int total() const;
};

// The reward of zombie level `level` of the selected map, from the match's
// kills and head kills. Reads the map's stored progress, so it must be asked
// before the controller records the level as cleared. Negative counts read as 0.
ZombieLevelReward ZombieLevelRewardFor(int kills, int headShots, bool success, int level);

// Pays one match: lifetime head kills and kills (when any), the coins and the
// tickets (when any), then marks the local save as newer.
void PayMatchReward(int kills, int headShots, int coins, int tickets);

// One step of the coin count-up from `from` to `to`: a fiftieth of the way,
// rounded away from zero, and never 0 while the two differ.
int CountUpStep(int from, int to);

}  // namespace outbreak
