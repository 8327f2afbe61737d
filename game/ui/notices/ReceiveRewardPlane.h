#pragma once
// The reward notice (window kind RecieveRewardPlane): pops in and shows what
// the player just received. Open it with
//   UIMainController::instance->HttpPush(UIType::RecieveRewardPlane);
//   ReceiveRewardPlane::Instance->ShowRecievedPlane(SignInGiftType::Coin, 2500, "", "", nullptr);
// `sprite` is a sprite resource path ("" = none).
//
// The notice grows from nothing to 1.5 in 0.5 s and settles at 1 in 0.1 s;
// its close button does nothing until the first pop-in has finished. A
// callback given with a notice runs once, when that notice is closed.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/notices/SignInGiftType.h"

namespace eng {
class Button;
class Image;
class Text;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ReceiveRewardPlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static ReceiveRewardPlane* Instance;

  // Called at the start of every notice, so the lucky-draw window (when it
  // is open) can be changed or closed again now that its spin has paid out.
  // Empty: no lucky draw to tell.

  static constexpr float kGrowSeconds = 0.5f;
  static constexpr float kSettleSeconds = 0.1f;

  eng::Ref<eng::Transform> _doAnimationTrans;  // the part that pops in
  eng::Ref<eng::Text> _recieveNumTxt;          // the amount or the name
  eng::Ref<eng::Image> _recieveCoinImg;
  eng::Ref<eng::Image> _recieveGunImg;  // also grenades and medical kits
  eng::Ref<eng::Image> _recieveCharacterImg;
  eng::Ref<eng::Image> _recieveMovieImg;
  eng::Ref<eng::Image> _recieveTicketImg;
  eng::Ref<eng::Button> _closeBtn;  // "Button_Close" when not set

  void ShowRecievedPlane(SignInGiftType giftType, int num, const std::string& name, const std::string& sprite,
                         std::function<void()> callback);
  void OnClickedCloseRecievedBtn();

  bool isCanClosedRecievePlane() const { return _isCanClosedRecievePlane; }
  bool hasCallBack() const { return static_cast<bool>(callBack); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowOnly(eng::Image* image);
  void PopIn(SignInGiftType giftType);

  std::function<void()> callBack;
  bool _isCanClosedRecievePlane = false;
};

}  // namespace outbreak
