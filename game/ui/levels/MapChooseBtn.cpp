/*
 * A click doesn't select a map directly: it broadcasts the button's map name, and the enabled
 * buttons compare that name with their own. The one that matches writes GameConst::currentMapName
 * and then either shows its highlight or asks MapLevelPlane for the lock panel, while the others
 * switch their highlight off. MapLevelPlane raises the same event to select a map from code.
 */
#include "game/ui/levels/MapChooseBtn.h"

#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/data/GameConst.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/levels/MapLevelPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void MapChooseBtn::Awake() {
  if (eng::Transform* t = GameUtility::FindDeepChild(transform(), "Image_Selected")) _selectedImg = t->gameObject();
  _mapbtn = GetComponent<eng::Button>();
  EventTriggerListener::OnClickAddListener(
      _mapbtn.get(), [this] { Events().TriggerEvent(EventStringEnum::OnSelectedMapChanged, _mapName); });
}

// The check at the end catches unlocks announced while the button was disabled and not listening.
void MapChooseBtn::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnSelectedMapChanged, this, &MapChooseBtn::OnSelectedMapChanged);
  Events().AddEventListener(EventStringEnum::OnUnlockMapByMoney, this, &MapChooseBtn::CheckIsLocked);
  CheckIsLocked();
}

void MapChooseBtn::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnSelectedMapChanged, this, &MapChooseBtn::OnSelectedMapChanged);
  Events().RemoveEventListener(EventStringEnum::OnUnlockMapByMoney, this, &MapChooseBtn::CheckIsLocked);
}

void MapChooseBtn::CheckIsLocked() {
  _isLocked = GameConst::GetInstance().CheckIsLocked(mapIndex);
  if (eng::GameObject* img = lockedImg.get()) img->SetActive(!_isLocked);
}

void MapChooseBtn::OnSelectedMapChanged(std::string mapName) {
  _isSelected = mapName == _mapName;
  if (!_isSelected) {
    if (eng::GameObject* img = _selectedImg.get()) img->SetActive(false);
    return;
  }
  // Written for a locked map too: OnClickWatchBtn takes the map to unlock from here, and
  // OnClickPlayGameBtn does its own lock check before starting.
  GameConst::GetInstance().currentMapName = _mapName;
  MapLevelPlane* window = MapLevelPlane::instance.get();
  if (_isLocked) {
    if (eng::GameObject* img = _selectedImg.get()) img->SetActive(true);
    // The lock panel speaks of the selected map; once an open map is
    // selected it would unlock the wrong one.
    if (window) window->CloseLockPanel();
  } else if (window) {
    window->ShowLockPanel();
  }
}

void MapChooseBtn::Reflect(eng::ComponentRegistry& r) {
  r.Register<MapChooseBtn>("MapChooseBtn")
      .Field("mapIndex", &MapChooseBtn::mapIndex)
      .Field("_mapName", &MapChooseBtn::_mapName)
      .Field("lockedImg", &MapChooseBtn::lockedImg);
}

}  // namespace outbreak
