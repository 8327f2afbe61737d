#pragma once
// Registers the results panels for scenes and templates:
//
//   {"type": "UIFinishNormal", "txtReward": "Panel/Total/Text_Reward",
//    "btnDoubleReward": "Panel/Button_DoubleReward", "_nextBtn": "Panel/Button_Next",
//    "successClip": "Finish_Win", "coinAudio": "Music/Sound_GetCoin", ...}
//
// Clips are names for FinishPanel::LoadClip ("" for none).
namespace eng {
class ComponentRegistry;
}

namespace outbreak {

void RegisterFinishComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak
