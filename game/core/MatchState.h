#pragma once
// "Is the match in play?": asked by weapons, characters and match sounds of
// whichever match controller runs on the World (published as in
// game/core/Queries.h). No controller (a weapon yard, a test) means in play.
#include "game/core/GameStatu.h"

namespace outbreak {

class IMatchState {
 public:
  virtual ~IMatchState() = default;
  virtual GameStatu CurState() const = 0;
  // Zombies of the level still to be killed (alive or yet to come); -1 when
  // the match doesn't count them.
  virtual int RemainingEnemies() const { return -1; }
};

}  // namespace outbreak
