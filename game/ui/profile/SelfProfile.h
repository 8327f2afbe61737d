#pragma once
// The player profile (window kind SelfProfile): portrait, display name with
// its length counter and blinking hint, lifetime kills and headshots, the
// portrait picker (ChangeHeadPlane) and the games service's sign-in and
// sign-out buttons. Leaving the window stores a valid changed name through
// the games service (UpdateDisplayName); a name shorter than three characters
// or longer than the field's limit is dropped and the archived one stays.
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace eng

namespace outbreak {

class ChangeHeadPlane;

class SelfProfile : public UIBaseWindow {
 public:
  static eng::Ref<SelfProfile> instance;
  static constexpr float kBlinkSeconds = 0.8f;
  static constexpr int kMinNameLength = 3;

  bool isForced = false;

  eng::Ref<eng::Image> imageSelfHead, imageTips;
  eng::Ref<eng::Button> changeHeadBtn, closeBtn, signInBtn, signOutBtn;
  eng::Ref<eng::InputField> nameField;
  eng::Ref<eng::Text> textKillNum, textHeadShotNum, textInputTips, textLengthTips;
  eng::Ref<eng::GameObject> selfInfoPlane, changeHeadPlaneObj, btnSignin, btnSignout;
  eng::Ref<ChangeHeadPlane> changeHeadPlane;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnWindowEnable() override;
  void OnWindwoDisable() override;
  void OnWindowExit() override;

  void OnPlaneEnable();
  void RefreshInfo();
  void OnValueChanged(const std::string& text);
  bool IsWrongInput(const std::string& text) const;
  void SureNameInput();
  void OnClickChangeHead();
  void ShowInfoPlane();
  void OnClickClose();

  // A total as shown: "---" below 1.
  static std::string SetTxtContent(int total);
  // Puts the portrait of this index on the image (left alone when missing).
  static void ShowHead(eng::Image* image, int index);
  bool blinking() const { return static_cast<bool>(_blink); }

 private:
  eng::Routine Blink();
  eng::Routine DeferredFieldSetup();
  void StopBlink();
  bool _listening = false;
  std::string _shownName;
  eng::RoutineHandle _blink{};
};

}  // namespace outbreak
