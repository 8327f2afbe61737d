#pragma once
// Makes the daily rewards, the tasks and the lucky draw known to templates and scenes:
//
//   {"type": "TaskManager"}                                   // kept across scenes
//   {"type": "TaskPlane", "animator": "."}                    // finds "TaskContent", "Button_Close"
//   {"type": "TaskItem", "currentType": "KillCount", "rewardType": 0, "minCount": 25, "maxCount": 60,
//    "mainTaskText": "Tasks/Kill", "collectBtn": "...", "inProgress": "...", "completeSlider": "...", ...}
//   {"type": "DailyRewardSystem", "firstWeapon": 13, "finallyWeapon": 14, "dones": [...], ...}
//   {"type": "LuckDrawPlane", "_luckDrawClip": "Sounds/LuckDraw_Tick", "_luckDrawSuccessClip": "Sounds/LuckDraw_Win"}
//   {"type": "LuckDraw", "_turtoTipObj": "..."}               // finds "ItemParent", "Button_LuckDraw"
//   {"type": "LuckDrawItem", "itemIndex": 3, "drawWeight": 10, "giftType": "Gun", "rewardWeaponId": 8}
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterProgressionComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
