#pragma once
// The zombie-level panel of the level selection: a scrolling column of map
// tabs, the 20 level buttons of the current map and the reward preview of the
// chosen level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MapNormalTitleBtn;
class MapNormalLevelItem;

class MapNormalLevelPlane : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<MapNormalLevelPlane> Instance;

  std::vector<eng::Ref<MapNormalTitleBtn>> _normalTitleList;  // in map order
  eng::Ref<eng::GameObject> _levelItemList;                   // parent of the level buttons
  eng::Ref<eng::RectTransform> _mapNormalContent;             // scrolling content of the tabs
  eng::Ref<eng::Text> _goldRewardTxt;
  eng::Ref<eng::GameObject> _ticketRewardObj;
  eng::Ref<eng::Text> _ticketRewardTxt;
  float speedX = 3.f;
  float speedY = 3.f;

  int CurrentMapIndex() const { return _currentMapIndex; }
  // A different value makes that map current and refreshes the panel.
  void SetCurrentMapIndex(int index);

  void RefreshChooseImg(int id);
  void UpdateMapNormalUI();
  // Points the match selection at the highlighted tab's map.
  void WriteCurrentMapName() const;
  std::vector<MapNormalLevelItem*> LevelItems() const;
  // Where the tab column scrolls for a map index.
  static float TabScrollTarget(int mapIndex);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  eng::Routine ScrollTabs(float targetY);
  int _currentMapIndex = 0;
};

}  // namespace outbreak
