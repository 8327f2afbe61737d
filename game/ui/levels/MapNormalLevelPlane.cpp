/*
 * Keeps one zombie map current and makes the tabs, the level buttons and the match selection
 * follow it. OnEnable and a tab click, through SetCurrentMapIndex, both lead to UpdateMapNormalUI,
 * which lights the tab, sets up the level items for the map and scrolls the tab column. The item
 * at the stored progress then chooses itself and calls RefreshChooseImg for the highlights and
 * rewards. The tab list must be in map order, because _currentMapIndex is compared both with list
 * positions and with the tabs' own index.
 */
#include "game/ui/levels/MapNormalLevelPlane.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/ui/levels/MapNormalLevelItem.h"
#include "game/ui/levels/MapNormalTitleBtn.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<MapNormalLevelPlane> MapNormalLevelPlane::Instance;

void MapNormalLevelPlane::Awake() {
  Instance = eng::Ref<MapNormalLevelPlane>(this);
  GameConst& gc = GameConst::GetInstance();
  const std::string stored = ArchiveData::GetInstance().GetChooseNormalMapName();
  if (stored.empty()) {
    _currentMapIndex = 0;
    gc.currentMapName = "NormalMap0";
    return;
  }
  // A stored name that matches no tab keeps map 0.
  for (const eng::Ref<MapNormalTitleBtn>& tab : _normalTitleList) {
    if (!tab || tab->mapName != stored) continue;
    _currentMapIndex = tab->index;
    gc.currentMapName = tab->mapName;
    break;
  }
}

void MapNormalLevelPlane::OnDestroy() {
  // Another panel may have put itself in Instance by now; its reference must stay.
  if (Instance.get() == this) Instance.reset();
}

void MapNormalLevelPlane::OnEnable() {
  // Shown again after the Team tab: the selection may name a team map now,
  // while this panel shows (and the play button should start) a zombie map.
  WriteCurrentMapName();
  UpdateMapNormalUI();
}

void MapNormalLevelPlane::WriteCurrentMapName() const {
  for (const eng::Ref<MapNormalTitleBtn>& tab : _normalTitleList)
    if (tab && tab->index == _currentMapIndex) {
      GameConst::GetInstance().currentMapName = tab->mapName;
      return;
    }
}

void MapNormalLevelPlane::SetCurrentMapIndex(int index) {
  // Refreshing the same map would make the next open level choose itself again and drop the level
  // the player had picked.
  if (index == _currentMapIndex) return;
  _currentMapIndex = index;
  UpdateMapNormalUI();
}

// Gathers the items from the direct children on each call, in child order. Children without the
// component are skipped, and a missing parent gives an empty list.
std::vector<MapNormalLevelItem*> MapNormalLevelPlane::LevelItems() const {
  std::vector<MapNormalLevelItem*> out;
  eng::GameObject* parent = _levelItemList.get();
  if (!parent) return out;
  for (eng::Transform* child : parent->transform()->children())
    if (auto* item = child->gameObject()->GetComponent<MapNormalLevelItem>()) out.push_back(item);
  return out;
}

void MapNormalLevelPlane::UpdateMapNormalUI() {
  // An index without a tab leaves the panel unchanged.
  if (_currentMapIndex < 0 || _currentMapIndex >= static_cast<int>(_normalTitleList.size())) return;
  for (size_t i = 0; i < _normalTitleList.size(); ++i)
    if (MapNormalTitleBtn* tab = _normalTitleList[i].get())
      if (eng::GameObject* sel = tab->_selectObj.get()) sel->SetActive(static_cast<int>(i) == _currentMapIndex);
  // One of these Init calls reaches RefreshChooseImg while the loop is still running. That call
  // builds its own list, so it doesn't disturb this one.
  for (MapNormalLevelItem* item : LevelItems()) item->Init(_currentMapIndex);
  // OnEnable comes through here again, so a scroll skipped now is made up for then.
  if (!isActiveAndEnabled()) return;
  // The running scroll must end first, or two routines would pull the column towards different
  // targets.
  StopRoutine("ScrollTabs");
  StartRoutine(ScrollTabs(TabScrollTarget(_currentMapIndex)), "ScrollTabs");
}

// Maps 0 and 1 leave the column at the top, 2 scrolls it to 172 and 3 to 344, where it stays for
// later maps.
float MapNormalLevelPlane::TabScrollTarget(int mapIndex) {
  if (mapIndex <= 1) return 0.f;
  if (mapIndex <= 3) return 172.f * static_cast<float>(mapIndex - 1);
  return 344.f;
}

// Covers a share of the remaining distance each frame, so the column starts fast and slows down:
// at speed 3 and 0.02 s per frame, 172 units away gives a step of about 10. Such an approach
// hardly ever lands exactly, hence the stop within half a unit. The content is fetched anew each
// frame, so the loop ends if it goes away.
eng::Routine MapNormalLevelPlane::ScrollTabs(float targetY) {
  while (eng::RectTransform* content = _mapNormalContent.get()) {
    const eng::Vec2 target{0.f, targetY};
    const eng::Vec2 pos = content->anchoredPosition;
    if (std::abs(pos.y - target.y) < 0.5f) break;
    // Held to 1 so that a long frame lands on the target and doesn't overshoot it.
    const float t = std::clamp(eng::Time::deltaTime() * speedY, 0.f, 1.f);
    content->anchoredPosition = pos + (target - pos) * t;
    co_await eng::NextFrame();
  }
}

// The rewards depend on the level's index alone, not on the map. A level that pays no tickets
// hides the ticket object.
void MapNormalLevelPlane::RefreshChooseImg(int id) {
  for (MapNormalLevelItem* item : LevelItems()) item->ShowChosen(item->_id == id);
  const int tickets = GameConfig::EachLevelTicketsReward(id);
  if (eng::GameObject* obj = _ticketRewardObj.get()) obj->SetActive(tickets != 0);
  if (eng::Text* t = _ticketRewardTxt.get()) t->text = "x" + std::to_string(tickets);
  if (eng::Text* t = _goldRewardTxt.get()) t->text = "x" + std::to_string(GameConfig::EachLevelGoldReward(id));
}

void MapNormalLevelPlane::Reflect(eng::ComponentRegistry& r) {
  r.Register<MapNormalLevelPlane>("MapNormalLevelPlane")
      .Field("_normalTitleList", &MapNormalLevelPlane::_normalTitleList)
      .Field("_levelItemList", &MapNormalLevelPlane::_levelItemList)
      .Field("_mapNormalContent", &MapNormalLevelPlane::_mapNormalContent)
      .Field("_goldRewardTxt", &MapNormalLevelPlane::_goldRewardTxt)
      .Field("_ticketRewardObj", &MapNormalLevelPlane::_ticketRewardObj)
      .Field("_ticketRewardTxt", &MapNormalLevelPlane::_ticketRewardTxt)
      .Field("speedX", &MapNormalLevelPlane::speedX)
      .Field("speedY", &MapNormalLevelPlane::speedY);
}

}  // namespace outbreak
