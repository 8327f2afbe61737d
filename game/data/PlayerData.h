#pragma once
// One participant (the player or a bot) of a team or solo match.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace outbreak {

struct PlayerData {
  int id = 0;  // 0 is the player
  std::string name = "Guest";
  int kills = 0;
  int deaths = 0;
  int characterId = 0;
  eng::Ref<eng::GameObject> characterObj;  // reads as empty once the character is destroyed
};

}  // namespace outbreak
