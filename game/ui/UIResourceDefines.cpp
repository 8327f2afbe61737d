/*
 * Turns a UIType into two different strings: its own name, from a switch, and its template name,
 * from a fixed table. The two often match but are not interchangeable, so a new kind needs an
 * entry in both places. A kind without a table entry yields an empty template name rather than an
 * error.
 */
#include "game/ui/UIResourceDefines.h"

namespace outbreak {

std::string UITypeName(UIType type) {
  switch (type) {
    case UIType::UnKnown: return "UnKnown";
    case UIType::StartGame: return "StartGame";
    case UIType::GameMenu: return "GameMenu";
    case UIType::Loading: return "Loading";
    case UIType::MapChoosePlane: return "MapChoosePlane";
    case UIType::ShopPlane: return "ShopPlane";
    case UIType::Setting: return "Setting";
    case UIType::MoreGame: return "MoreGame";
    case UIType::LeaderBoard: return "LeaderBoard";
    case UIType::SelfProfile: return "SelfProfile";
    case UIType::LuckDrawPlane: return "LuckDrawPlane";
    case UIType::SignPlane: return "SignPlane";
    case UIType::RecieveRewardPlane: return "RecieveRewardPlane";
    case UIType::CharacterPlane: return "CharacterPlane";
    case UIType::GameQuitPlane: return "GameQuitPlane";
    case UIType::MoreMoneyPlane: return "MoreMoneyPlane";
    case UIType::FreeRewardPlane: return "FreeRewardPlane";
    case UIType::DailyTaskPlane: return "DailyTaskPlane";
    case UIType::KeyBindingsPlane: return "KeyBindingsPlane";
  }
  // Reached for a number with no enumerator, such as one cast from an integer: 14 gives
  // "UIType14".
  return "UIType" + std::to_string(static_cast<int32_t>(type));
}

const std::map<UIType, std::string>& UIResourceDefines::windowPrefabPathDic() {
  // Filled once, on the first call, and constant afterwards. Some names differ from the kind's
  // own, so they can't be derived from UITypeName: SignPlane uses "DailyBonus" and
  // RecieveRewardPlane uses "RecieveReward".
  static const std::map<UIType, std::string> dic = {
      {UIType::StartGame, "StartGame"},
      {UIType::GameMenu, "GameMenu"},
      // Kept in its own folder beside the start-up content.
      {UIType::Loading, "Loading/Loading"},
      {UIType::MapChoosePlane, "MapChoosePlane"},
      {UIType::ShopPlane, "ShopPlane"},
      {UIType::Setting, "Setting"},
      {UIType::MoreGame, "MoreGame"},
      {UIType::LeaderBoard, "LeaderBoard"},
      {UIType::SelfProfile, "SelfProfile"},
      {UIType::LuckDrawPlane, "LuckDrawPlane"},
      {UIType::SignPlane, "DailyBonus"},
      {UIType::RecieveRewardPlane, "RecieveReward"},
      {UIType::CharacterPlane, "CharacterPlane"},
      {UIType::GameQuitPlane, "GameQuitPlane"},
      {UIType::MoreMoneyPlane, "MoreMoneyPlane"},
      {UIType::FreeRewardPlane, "FreeRewardPlane"},
      {UIType::DailyTaskPlane, "DailyTaskPlane"},
      {UIType::KeyBindingsPlane, "KeyBindingsPlane"},
  };
  return dic;
}

std::string UIResourceDefines::GetUIPrefabPath(UIType uiType) {
  const auto& dic = windowPrefabPathDic();
  // find leaves the table alone on a miss; operator[] would insert an entry and does not compile
  // on a const map.
  auto it = dic.find(uiType);
  return it == dic.end() ? std::string() : it->second;
}

}  // namespace outbreak
