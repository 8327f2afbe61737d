#pragma once
// The kinds of front-end window and the template each is built from.
#include <cstdint>
#include <map>
#include <string>

namespace outbreak {

enum class UIType : int32_t {
  UnKnown = 0,
  StartGame = 1,
  GameMenu = 2,
  Loading = 3,
  MapChoosePlane = 4,
  ShopPlane = 5,
  Setting = 6,
  MoreGame = 7,
  LeaderBoard = 8,
  SelfProfile = 9,
  LuckDrawPlane = 10,
  SignPlane = 11,
  RecieveRewardPlane = 12,
  CharacterPlane = 13,
  GameQuitPlane = 15,
  MoreMoneyPlane = 18,
  FreeRewardPlane = 19,
  DailyTaskPlane = 20,
  KeyBindingsPlane = 21,
};

// The value's own name ("SignPlane"); window instances are named after it.
std::string UITypeName(UIType type);

class UIResourceDefines {
 public:
  static constexpr const char* UIRelativePath = "UIInterface/";
  // Kind -> template name below "UIInterface/"; UnKnown has none.
  static const std::map<UIType, std::string>& windowPrefabPathDic();
  // The template name of a kind, "" when it has none.
  static std::string GetUIPrefabPath(UIType uiType);
};

}  // namespace outbreak
