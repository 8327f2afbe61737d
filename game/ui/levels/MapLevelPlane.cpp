/*
 * Switches the level selection between its three modes and turns the current choice into a started
 * match. The map itself lives in GameConst; in Team mode it is chosen by raising
 * OnSelectedMapChanged, which the map buttons answer. Play first makes GameConst agree with the
 * visible tab, then checks and stores the choice, and last starts the loading window's loader.
 * Unlocking goes through a reward video that answers later, so the map's name waits in _buyMapName
 * in between.
 */
#include "game/ui/levels/MapLevelPlane.h"

#include "game/ui/levels/MapBotMatchPlane.h"

#include "engine/log/Log.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/data/GameConst.h"
#include "game/fps/player/PlayerServices.h"
#include "game/startup/LoadingGame.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/levels/MapChooseBtn.h"
#include "game/ui/levels/MapNormalLevelPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

eng::Ref<MapLevelPlane> MapLevelPlane::instance;

namespace {
eng::GameObject* Descendant(eng::Transform* root, const char* name) {
  eng::Transform* t = GameUtility::FindDeepChild(root, name);
  return t ? t->gameObject() : nullptr;
}
}  // namespace

// An empty reference is passed over, so a template may leave out the objects shown through here.
void MapLevelPlane::SetShown(const eng::Ref<eng::GameObject>& obj, bool shown) {
  if (eng::GameObject* g = obj.get()) g->SetActive(shown);
}

void MapLevelPlane::Awake() {
  UIBaseWindow::Awake();
  instance = eng::Ref<MapLevelPlane>(this);
  _eachMapLevel = GameConfig::eachMapLevelCount;
  // Found by name and not set by a template, so the lookup must come before the click listener
  // below takes the pointer.
  _closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  _mapLevelGrid = Descendant(transform(), "MapLevelGrid");
  _mapGrid = Descendant(transform(), "MapGrid");
  _mapLevelContent = Descendant(transform(), "MapLevelContent");
  _rightPanel = Descendant(transform(), "RightPanel");

  EventTriggerListener::OnClickAddListener(_playBtn.get(), [this] { OnClickPlayGameBtn(); });
  EventTriggerListener::OnClickAddListener(_normalBtn.get(), [this] { ChangeModeNoraml(); });
  EventTriggerListener::OnClickAddListener(_teamTypeBtn.get(), [this] { ChangeModeTeam(); });
  EventTriggerListener::OnClickAddListener(_soloTypeBtn.get(), [this] { ChangeModeSolo(); });
  EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { ClosePlane(); });
  EventTriggerListener::OnClickAddListener(_closeLockMapBtn.get(), [this] { CloseLockPanel(); });
  EventTriggerListener::OnClickAddListener(_unLockMapBtn.get(), [this] { OnClickWatchBtn(); });

  const int stored = ArchiveData::GetInstance().GetChooseType();
  // Another number in the archive leaves the mode at Normal.
  if (stored >= 0 && stored <= 2) _currentMode = static_cast<MapMode>(stored);
}

// MapNormalLevelItem writes currentNormalMapLevel as a zero-based index, so the first test passes
// from index 5 on, the button whose label ends in 6. It follows the level last chosen, not the
// progress stored for the map.
bool MapLevelPlane::TeamHintDue() const {
  return GameConst::GetInstance().currentNormalMapLevel > 4 && ArchiveData::GetInstance().GetMapLevel("TeamMode") == 0;
}

// The mode's panels are set 0.1 s later, not at once. In Team mode that step raises a selection
// event, which reaches just those map buttons that have subscribed in their own OnEnable by then.
void MapLevelPlane::OnEnable() {
  SetShown(turtoiTeamModeObj, TeamHintDue());
  SetShown(turtoiFirstPlayObj, ArchiveData::GetInstance().GetFirstPlayGame() == 0);
  Invoke("UpdateModeUI", 0.1f, [this] { UpdateModeUI(); });
}

// A window hidden within the 0.1 s must not switch panels or raise a selection afterwards.
void MapLevelPlane::OnDisable() { CancelInvoke("UpdateModeUI"); }

bool MapLevelPlane::lockPanelShown() const { return _lockTips && _lockTips->activeSelf(); }

void MapLevelPlane::ShowLockPanel() { SetShown(_lockTips, true); }

void MapLevelPlane::CloseLockPanel() { SetShown(_lockTips, false); }

void MapLevelPlane::RaiseSelectedMap(const std::string& mapName) {
  Events().TriggerEvent(EventStringEnum::OnSelectedMapChanged, mapName);
}

// Shows the panel and the tab effect at the mode's index and hides the others; for Solo that is
// index 2. In Team mode it also selects the stored map again through the event, so the highlight,
// GameConst and the lock panel all follow from the buttons' handler.
void MapLevelPlane::UpdateModeUI() {
  const bool team = _currentMode == MapMode::Team;
  const size_t shown = static_cast<size_t>(_currentMode);
  for (size_t i = 0; i < _modeChoicePanel.size() && i < 3; ++i) SetShown(_modeChoicePanel[i], i == shown);
  for (size_t i = 0; i < _modeEffect.size() && i < 3; ++i) SetShown(_modeEffect[i], i == shown);
  if (!team) return;
  const std::string stored = ArchiveData::GetInstance().GetChooseMapName();
  // With nothing stored the first map is selected. A stored name that no button carries raises no
  // event and leaves the selection as it was.
  if (stored.empty()) {
    if (!_mapList.empty() && _mapList[0]) RaiseSelectedMap(_mapList[0]->Mapname());
    return;
  }
  for (const eng::Ref<MapChooseBtn>& b : _mapList)
    if (b && b->Mapname() == stored) RaiseSelectedMap(b->Mapname());
}

void MapLevelPlane::ChangeMode(int id) {
  // Opening the Team tab answers the hint: it is hidden and the first-play object takes its place.
  // TeamHintDue must be asked here again, because the mode may change long after OnEnable.
  if (id == 1 && TeamHintDue()) {
    SetShown(turtoiTeamModeObj, false);
    SetShown(turtoiFirstPlayObj, true);
  }
  if (id == 1) {
    _currentMode = MapMode::Team;
    // This may raise the stored map first. The event for the first map has to come after it, to
    // have the last word in GameConst::currentMapName and, if that map is open, to close a lock
    // panel the stored one brought up.
    UpdateModeUI();
    // The tab always starts on the first map, whatever was chosen before.
    if (!_mapList.empty() && _mapList[0]) RaiseSelectedMap(_mapList[0]->Mapname());
  } else if (id == 0) {
    _currentMode = MapMode::Normal;
    UpdateModeUI();
  } else if (id == 2) {
    _currentMode = MapMode::Solo;
    UpdateModeUI();
  }
  // Read back by Awake, so the window next opens on this tab.
  ArchiveData::GetInstance().SetChooseType(id);
}

// The name is copied before the video starts, because the selection may change while it plays and
// UnlockMap must open the map the player asked for.
void MapLevelPlane::OnClickWatchBtn() {
  _buyMapName = GameConst::GetInstance().currentMapName;
  eng::Ref<MapLevelPlane> self(this);
  RewardedVideo().ShowRewardAd([self](bool completed) {
    // The window may be gone (a scene change) by the time the video ends.
    if (completed && self) self->UnlockMap();
  });
}

// The unlock is stored before the event goes out, since the map buttons check their lock again
// while handling it. With no name remembered, just the lock panel closes.
void MapLevelPlane::UnlockMap() {
  CloseLockPanel();
  if (_buyMapName.empty()) return;
  ArchiveData::GetInstance().SetIsUnLockedNum(_buyMapName, 1);
  Events().TriggerEvent(EventStringEnum::OnUnlockMapByMoney);
}

// Runs from the selection to the loading in a fixed order: the tab's own choice is written, the
// scene is derived, the choice is checked and stored, and then the loading window opens. The early
// returns leave the level selection open with no match started.
void MapLevelPlane::OnClickPlayGameBtn() {
  GameConst& gc = GameConst::GetInstance();
  ArchiveData& archive = ArchiveData::GetInstance();
  // Coming back from the Team tab leaves a team map in the selection; the
  // Normal tab plays the map whose tab is highlighted.
  if (_currentMode == MapMode::Normal) {
    if (MapNormalLevelPlane* normal = MapNormalLevelPlane::Instance.get()) normal->WriteCurrentMapName();
  }
  // The Solo tab plays its arena in the kind of match chosen there.
  if (_currentMode == MapMode::Solo)
    if (MapBotMatchPlane* bots = MapBotMatchPlane::Instance.get()) bots->WriteSelection();
  // Asked after the panels above have written their choice, as the answer depends on what
  // GameConst holds now. An empty name means there is nothing to load.
  const std::string scene = gc.GetSceneName();
  if (scene.empty()) return;
  if (_currentMode == MapMode::Team) {
    if (!gc.isTeamMode) {
      eng::Log::Warning("MapLevelPlane: \"" + gc.currentMapName + "\" is no Team-mode map; nothing to start.");
      return;
    }
    // Stored before the lock check, so a locked map is remembered as the last choice too.
    // CheckIsLocked answers true for a playable map, so the next line turns away a locked one.
    archive.SetChooseMapName(gc.currentMapName);
    if (!gc.CheckIsLocked(gc.currentMapIndex)) return;
  } else if (_currentMode == MapMode::Normal) {
    // MapNormalLevelPlane::Awake restores its tab from this name. A Solo arena is stored in
    // neither of the two slots.
    archive.SetChooseNormalMapName(gc.currentMapName);
  }
  // OnEnable shows the first-play object until this mark is set.
  if (archive.GetFirstPlayGame() == 0) archive.SetFirstPlayGame();

  UIMainController* mc = UIMainController::instance;
  if (!mc) {
    eng::Log::Error("MapLevelPlane: no window manager to show the loading window; \"" + scene + "\" not started.");
    return;
  }
  mc->Push(UIType::Loading);
  UIBaseWindow* loading = UIWindowManager::GetInstance()->GetWindow(UIType::Loading, world());
  LoadingGame* loader = loading ? loading->GetComponent<LoadingGame>() : nullptr;
  if (!loader) {
    eng::Log::Error("MapLevelPlane: the loading window has no loader; \"" + scene + "\" not started.");
    return;
  }
  // The loader supplies the routine, but this component starts it.
  StartRoutine(loader->LoadScene(scene), "LoadScene");
}

// Without a main controller the click has no effect.
void MapLevelPlane::ClosePlane() {
  if (UIMainController::instance) UIMainController::instance->Pop();
}

// The strings are the names templates use, so they must stay as they are when a member is renamed.
// _closeBtn and the grids are absent because Awake looks them up.
void MapLevelPlane::Reflect(eng::ComponentRegistry& r) {
  auto window = r.Register<MapLevelPlane>("MapLevelPlane");
  RegisterWindowFields(window)
      .Field("_mapList", &MapLevelPlane::_mapList)
      .Field("_modeChoicePanel", &MapLevelPlane::_modeChoicePanel)
      .Field("_modeEffect", &MapLevelPlane::_modeEffect)
      .Field("_playBtn", &MapLevelPlane::_playBtn)
      .Field("_normalBtn", &MapLevelPlane::_normalBtn)
      .Field("_teamTypeBtn", &MapLevelPlane::_teamTypeBtn)
      .Field("_soloTypeBtn", &MapLevelPlane::_soloTypeBtn)
      .Field("_unLockMapBtn", &MapLevelPlane::_unLockMapBtn)
      .Field("_closeLockMapBtn", &MapLevelPlane::_closeLockMapBtn)
      .Field("_lockTips", &MapLevelPlane::_lockTips)
      .Field("turtoiFirstPlayObj", &MapLevelPlane::turtoiFirstPlayObj)
      .Field("turtoiTeamModeObj", &MapLevelPlane::turtoiTeamModeObj);
}

}  // namespace outbreak
