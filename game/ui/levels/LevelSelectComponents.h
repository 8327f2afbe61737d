#pragma once
// Makes the level selection's components known to templates and scenes
// (window "UIInterface/MapChoosePlane"), and the character manager:
//
//   {"type": "MapLevelPlane", "animator": ".", "_mapList": [...], "_modeChoicePanel": [...], ...}
//   {"type": "MapNormalLevelPlane", "_normalTitleList": [...], "_levelItemList": "...", ...}
//   {"type": "MapNormalTitleBtn", "mapName": "NormalMap0", "index": 0, ...}
//   {"type": "MapNormalLevelItem", "_id": 0}
//   {"type": "MapChooseBtn", "mapIndex": 1, "_mapName": "level1", "lockedImg": "Image_Lock"}
//   {"type": "MapTeamLevelPlane", "_rewardList": [1, 2, 5], ...}
//   {"type": "CharacterManager"}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterLevelSelectComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
