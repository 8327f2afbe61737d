#pragma once
// Counters that live as long as the application and are shared by every
// match: finished matches since start-up and whether the player rated the
// game badly. The start-up object will own them; until it exists they live here.
namespace outbreak {

struct MatchSession {
  int playTimes = 0;         // matches finished since start-up (rate-us cadence)
  int alreadyPlayTimes = 0;  // the same, read by the menu's offer rotation
  bool isRatedUsBad = false;

  static MatchSession& Instance();
};

}  // namespace outbreak
