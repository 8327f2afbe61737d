#pragma once
// The reward notice (window kind RecieveRewardPlane): pops in and shows what
// the player just received. Open it with
//   UIMainController::instance->HttpPush(UIType::RecieveRewardPlane);
//   ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Coin, 2500, "", "", nullptr);
// `sprite` is a sprite resource path ("" = none).
#include <functional>
#include <string>

#include "game/ui/UIBaseWindow.h"
#include "game/ui/notices/SignInGiftType.h"

namespace outbreak {

class ReceiveRewardPlane : public UIBaseWindow {
 public:
  static ReceiveRewardPlane* Instance;

  void ShowRecievedPlane(SignInGiftType giftType, int num, const std::string& name, const std::string& sprite,
                         std::function<void()> callback);
  void OnClickedCloseRecievedBtn();
};

}  // namespace outbreak
