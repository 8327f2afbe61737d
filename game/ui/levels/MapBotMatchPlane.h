#pragma once
// The Solo tab's panel of the level selection: the two matches against bot
// soldiers (a team match, four against four for 90 s, and a solo match,
// everyone for himself to 15 kills) and the arenas to play them in. A choice
// writes the selection (GameConst's map and isTeamMode) at once, so the play
// button starts it through the loading window like any other match.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapBotMatchPlane : public eng::Component {
 public:
  static eng::Ref<MapBotMatchPlane> Instance;

  eng::Ref<eng::Button> _teamMatchBtn, _soloMatchBtn;
  eng::Ref<eng::GameObject> _teamMatchSelected, _soloMatchSelected;
  // One button per arena, in order; arenaNames[i] is its map ("arena1").
  std::vector<eng::Ref<eng::Button>> _arenaBtns;
  std::vector<eng::Ref<eng::GameObject>> _arenaSelected;
  std::vector<std::string> arenaNames{"arena1", "arena2"};
  bool teamMatch = true;
  int arenaIndex = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ChooseMatch(bool team);
  void ChooseArena(int index);
  // GameConst holds this panel's choice.
  void WriteSelection() const;
  void Refresh();

  static void Reflect(eng::ComponentRegistry& r);
};

}  // namespace outbreak
