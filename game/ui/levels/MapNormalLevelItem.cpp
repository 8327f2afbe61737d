/*
 * Turns a map's stored progress into the state of one level button. The panel calls Init with the
 * map on each refresh, and the item whose index equals the progress chooses itself. A choice
 * writes the level to GameConst and goes back to the panel, which calls ShowChosen on its items so
 * that the highlight moves.
 */
#include "game/ui/levels/MapNormalLevelItem.h"

#include <algorithm>
#include <string>

#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/levels/MapNormalLevelPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void MapNormalLevelItem::Awake() { FindParts(); }

void MapNormalLevelItem::FindParts() {
  // The panel may refresh its items before their own Awake has run.
  if (_partsFound) return;
  _partsFound = true;
  _levelText = GameUtility::FindDeepChild<eng::Text>(transform(), "Text");
  if (eng::Transform* t = GameUtility::FindDeepChild(transform(), "effectNowChoice")) _chooseEffect = t->gameObject();
  if (eng::Transform* t = GameUtility::FindDeepChild(transform(), "effectLock")) _lockEffect = t->gameObject();
  _levelItemBtn = GetComponent<eng::Button>();
  if (eng::GameObject* fx = _chooseEffect.get()) {
    // A slow pulse on the highlight; kept (not killed) so it can be played again.
    _chooseAni = eng::Tween::Scale(fx->transform(), 1.08f, 0.6f)
                     .SetLoops(-1, eng::LoopType::Yoyo)
                     .SetEase(eng::Ease::InOutSine)
                     .SetAutoKill(false)
                     .SetTarget(fx->transform());
    // Created ready but at rest; ShowChosen starts it.
    _chooseAni.Pause();
  }
}

// The pulse loops without end and has auto-kill off, so it has to be ended here, before its target
// goes.
void MapNormalLevelItem::OnDestroy() { _chooseAni.Kill(); }

void MapNormalLevelItem::Init(int mapID) {
  FindParts();
  const int p = ArchiveData::GetInstance().GetMapLevel("NormalMap" + std::to_string(mapID));
  if (eng::Text* t = _levelText.get()) t->text = std::to_string(mapID + 1) + "-" + std::to_string(_id + 1);
  // The count of cleared levels is also the index of the next one: 7 cleared opens 0 to 7. A
  // finished map, with 20 stored, is capped to 19 and so chooses its last level.
  level = std::clamp(p, 0, GameConfig::eachMapLevelCount - 1);
  // Init runs on each refresh; a listener added every time would answer one click several times.
  if (isFirst) {
    isFirst = false;
    EventTriggerListener::OnClickAddListener(_levelItemBtn.get(), [this] { OnClickItem(); });
  }
  // The next level to play is chosen by itself.
  if (_id == level) OnClickItem();
  if (eng::GameObject* lock = _lockEffect.get()) lock->SetActive(level < _id);
}

void MapNormalLevelItem::OnClickItem() {
  // Cleared levels can be chosen again, but none beyond the next one.
  if (!isOpen()) return;
  GameConst::GetInstance().currentNormalMapLevel = _id;
  if (MapNormalLevelPlane* panel = MapNormalLevelPlane::Instance.get()) panel->RefreshChooseImg(_id);
}

void MapNormalLevelItem::ShowChosen(bool chosen) {
  if (eng::GameObject* fx = _chooseEffect.get()) fx->SetActive(chosen);
  _chooseAni.PlayForward();
}

void MapNormalLevelItem::Reflect(eng::ComponentRegistry& r) {
  r.Register<MapNormalLevelItem>("MapNormalLevelItem").Field("_id", &MapNormalLevelItem::_id);
}

}  // namespace outbreak
