#pragma once
// The free reward offer (window kind FreeRewardPlane): a small random item
// (1-4 medical kits, 1-2 tickets or 1-2 grenades, drawn once per window
// object) against a rewarded video. Confirm plays the video when one is
// loaded; a completed video pays the item and shows the reward notice, which
// takes this offer away with it. Cancel closes the offer.
#include <string>

#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/notices/SignInGiftType.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FreeRewardPlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Image> keysReward;  // tickets
  eng::Ref<eng::Image> medcineReward;
  eng::Ref<eng::Image> grenadeReward;
  eng::Ref<eng::Text> rewardNum;
  eng::Ref<eng::Button> sureBtn;
  eng::Ref<eng::Button> cancelBtn;
  std::string medcalBagSprite = "UIInterface/HUD/PickHealth";  // the notice's pictures
  std::string grenadeSprite = "UIInterface/HUD/PickGrenade";
  SignInGiftType rewardType = SignInGiftType::MedicalBag;
  int num = 0;

  void Awake() override;

  void OnClickSureBtn();
  void OnClickCloseBtn();

 private:
  void DrawOffer();
  // Pays the drawn item and shows it on the reward notice.
  static void GiveReward(eng::Ref<FreeRewardPlane> self, SignInGiftType type, int count, std::string sprite);
};

}  // namespace outbreak
