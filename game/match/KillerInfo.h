#pragma once
// What the revival panel of team and solo matches shows of a killer, asked of
// the running team or solo controller (published as in game/core/Queries.h).
// Nothing published, or nullopt for an unknown id: the lines stay as they are.
#include <optional>
#include <string>

namespace outbreak {

struct KillerInfo {
  std::string name;
  int kills = 0;
  int deaths = 0;
  // The killer's weapon; nullopt leaves the weapon lines unchanged.
  std::optional<std::string> weaponName;
  std::string weaponSprite;
};

class IKillerInfo {
 public:
  virtual ~IKillerInfo() = default;
  // GameController.instance.all_players[id].
  virtual std::optional<KillerInfo> Killer(int id) const = 0;
};

}  // namespace outbreak
