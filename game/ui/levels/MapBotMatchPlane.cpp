/*
 * Lets the player choose team or solo play and an arena for a bot match. The choice is kept in
 * teamMatch and arenaIndex; each change is copied to GameConst by WriteSelection and then shown by
 * Refresh.
 */
#include "game/ui/levels/MapBotMatchPlane.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/data/GameConst.h"
#include "game/ui/EventTriggerListener.h"

namespace outbreak {

eng::Ref<MapBotMatchPlane> MapBotMatchPlane::Instance;

void MapBotMatchPlane::Awake() {
  Instance = this;
  EventTriggerListener::OnClickAddListener(_teamMatchBtn.get(), [this] { ChooseMatch(true); });
  EventTriggerListener::OnClickAddListener(_soloMatchBtn.get(), [this] { ChooseMatch(false); });
  // The index is captured by value, so each button keeps its own position after the loop has moved
  // on.
  for (size_t i = 0; i < _arenaBtns.size(); ++i)
    EventTriggerListener::OnClickAddListener(_arenaBtns[i].get(), [this, i] { ChooseArena(static_cast<int>(i)); });
}

void MapBotMatchPlane::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void MapBotMatchPlane::OnEnable() {
  // GameConst is shared, so the selection is written again whenever the panel appears, replacing a
  // map or mode set elsewhere meanwhile.
  WriteSelection();
  Refresh();
}

void MapBotMatchPlane::ChooseMatch(bool team) {
  teamMatch = team;
  WriteSelection();
  Refresh();
}

void MapBotMatchPlane::ChooseArena(int index) {
  // Guards against more arena buttons than names: with 3 names, a fourth button sends 3 and
  // changes nothing.
  if (index < 0 || index >= static_cast<int>(arenaNames.size())) return;
  arenaIndex = index;
  WriteSelection();
  Refresh();
}

void MapBotMatchPlane::WriteSelection() const {
  // With no arenas, neither the map name nor the team mode is touched.
  if (arenaNames.empty()) return;
  GameConst& gc = GameConst::GetInstance();
  // An index outside the list falls back to the first arena: with 3 names, 5 becomes 0.
  const int i = arenaIndex >= 0 && arenaIndex < static_cast<int>(arenaNames.size()) ? arenaIndex : 0;
  gc.currentMapName = arenaNames[static_cast<size_t>(i)];
  gc.isTeamMode = teamMatch;
}

void MapBotMatchPlane::Refresh() {
  if (_teamMatchSelected) _teamMatchSelected->SetActive(teamMatch);
  if (_soloMatchSelected) _soloMatchSelected->SetActive(!teamMatch);
  for (size_t i = 0; i < _arenaSelected.size(); ++i)
    if (_arenaSelected[i]) _arenaSelected[i]->SetActive(static_cast<int>(i) == arenaIndex);
}

void MapBotMatchPlane::Reflect(eng::ComponentRegistry& r) {
  using B = MapBotMatchPlane;
  r.Register<B>("MapBotMatchPlane")
      .Field("_teamMatchBtn", &B::_teamMatchBtn)
      .Field("_soloMatchBtn", &B::_soloMatchBtn)
      .Field("_teamMatchSelected", &B::_teamMatchSelected)
      .Field("_soloMatchSelected", &B::_soloMatchSelected)
      .Field("_arenaBtns", &B::_arenaBtns)
      .Field("_arenaSelected", &B::_arenaSelected)
      .Field("arenaNames", &B::arenaNames);
}

}  // namespace outbreak
