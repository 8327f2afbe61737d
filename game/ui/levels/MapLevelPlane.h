#pragma once
// The level selection window (kind MapChoosePlane): two tabs, zombie levels
// ("Normal", five maps of 20 levels) and Team mode (a row of maps, some
// locked until zombie progress or a video opens them), the Solo tab with the
// matches against bot soldiers and their arenas, and the play button that stores the choice and loads
// the match behind the loading window.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapChooseBtn;

enum class MapMode : int { Normal = 0, Team = 1, Solo = 2 };

class MapLevelPlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The live window; empty once it is gone.
  static eng::Ref<MapLevelPlane> instance;

  int _eachMapLevel = 20;
  // Team-mode map buttons in scene order; index 0 is the default map.
  std::vector<eng::Ref<MapChooseBtn>> _mapList;
  // Index 0 Normal, 1 Team, 2 Solo: each mode's panel and its tab's highlight.
  std::vector<eng::Ref<eng::GameObject>> _modeChoicePanel;
  std::vector<eng::Ref<eng::GameObject>> _modeEffect;
  eng::Ref<eng::Button> _playBtn, _normalBtn, _teamTypeBtn, _soloTypeBtn, _unLockMapBtn, _closeLockMapBtn;
  eng::Ref<eng::Button> _closeBtn;  // the descendant "Button_Close"
  eng::Ref<eng::GameObject> _lockTips;
  eng::Ref<eng::GameObject> turtoiFirstPlayObj, turtoiTeamModeObj;
  // Looked up by name at creation.
  eng::Ref<eng::GameObject> _mapLevelGrid, _mapGrid, _mapLevelContent, _rightPanel;

  MapMode currentMode() const { return _currentMode; }
  const std::string& buyMapName() const { return _buyMapName; }
  bool lockPanelShown() const;

  void ShowLockPanel();
  void CloseLockPanel();
  // 0 Normal, 1 Team, 2 Solo (the bot matches).
  void ChangeMode(int id);
  void ChangeModeNoraml() { ChangeMode(0); }
  void ChangeModeTeam() { ChangeMode(1); }
  void ChangeModeSolo() { ChangeMode(2); }
  void UpdateModeUI();
  void UnlockMap();
  void OnClickWatchBtn();
  void OnClickPlayGameBtn();
  void ClosePlane();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The team-mode hint: the player has reached level 5 but never won a team game.
  bool TeamHintDue() const;
  static void SetShown(const eng::Ref<eng::GameObject>& obj, bool shown);
  void RaiseSelectedMap(const std::string& mapName);

  MapMode _currentMode = MapMode::Normal;
  std::string _buyMapName;
};

}  // namespace outbreak
