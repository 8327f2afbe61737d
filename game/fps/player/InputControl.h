#pragma once
// The player's input state: the movement and look amounts and the held and
// pressed flags that the player, movement, look, aim and weapon code read.
// Every frame it reads the on-screen controls of the touch kit ("moveJoystick",
// "rotatePad", "Fire", "FireLeft", "Zoom", "Crouch", "Reload", "Jump") and,
// on the same fields, the desktop and the gamepad:
//
//   keys      "Forward" "Back" "Left" "Right" (WASD, arrows), Space jump,
//             C crouch, R reload, Shift sprint, G grenade, H medical kit,
//             Escape the settings/back key (frees a captured pointer)
//   mouse     left fire, right zoom; looks while the pointer is captured. A
//             click in the view that no on-screen control takes captures it,
//             a touch or the end of the match frees it
//   gamepad   left stick moves (click: sprint), right stick looks, right
//             trigger fires, left trigger zooms, A jump, B crouch, X reload,
//             Y grenade, d-pad up medical kit, Start/Back the back key
//
// Releasing G or Y after it readied a grenade also releases the throw (the
// weapon throws on the fire button going up, which the touch screen gives).
// The look speed follows "ON_SENSITIVITY_VALUE_CHANGED_EVENT".
//
// With `useDesktopInput` off nothing here writes the fields: whoever switched
// it off drives them by hand (tests of the controllers).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Joystick;
class RectTransform;
class TouchPad;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FPSPlayer;

class InputControl : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // Held and pressed flags ("Press" and "Up" are true for one frame).
  bool fireHold = false, firePress = false, fireUp = false;
  bool reloadPress = false;
  bool jumpHold = false, jumpPress = false;
  bool crouchHold = false;
  bool sprintHold = false;
  bool zoomHold = false, zoomPress = false;
  bool meleePress = false;       // no control gives this
  bool flashlightPress = false;  // F, the gamepad's d-pad down: the weapon light
  bool grenadeHold = false;      // set by the grenade button, cleared by the weapon code
  bool autoShoot = false;        // set by the crosshair's auto-fire; keeps fireHold on

  // The grenade and medical-kit keys went down (the control canvas acts on
  // them), and the settings/back key.
  bool grenadePress = false, medicalKitPress = false, backPress = false;

  // Keyboard-style movement: -1, 0 or 1.
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  float moveXButton = 0, moveYButton = 0;
  // Stick and pad values after the dead zone.
  eng::Vec2 moveInput{0};
  eng::Vec2 lookInput{0};
  // Final amounts the movement and look controllers read.
  float moveX = 0, moveY = 0;
  float lookX = 0, lookY = 0;

  float MouseLookSensitivity = 0;  // from "ON_SENSITIVITY_VALUE_CHANGED_EVENT"
  float deadzone = 0.2f;
  float moveOffset = 3.f;
  float lookOffset = 1.f;
  float walkToChangedRunTime = 1.f;  // seconds of full forward before sprinting

  // Sprint timer.
  bool isStartRunTimer = false;
  bool isCanStartRun = false;
  float walkMiddleTime = 0;  // game time the sprint starts

  // Aim marker: grows while firing or moving, hidden while zoomed.
  eng::Ref<eng::RectTransform> RootContent;
  float ScaleLerp = 5.f;
  float OnAimScaleAmount = 50.f;
  eng::Vec2 InitSizeDelta{50, 50};

  // Desktop and gamepad.
  bool useDesktopInput = true;
  float mouseLookScale = 0.1f;       // look units per pixel of mouse motion
  float gamepadLookSpeed = 40.f;     // look units per second with the right stick pushed fully
  float triggerPressLevel = 0.5f;    // a trigger counts as pressed from here
  float triggerReleaseLevel = 0.3f;  // and as released below this
  bool capturePointer = true;        // clicks in the view capture the mouse pointer

  // The back key frees the pointer and raises OnBackKey; the match's settings panel opens on it.

  eng::Ref<FPSPlayer> FPSPlayerComponent;  // the player controller on this object
  eng::Ref<eng::Joystick> moveJoystic;     // the kit's "moveJoystick"
  eng::Ref<eng::TouchPad> rotatePad;       // the kit's "rotatePad"

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

  // The radial dead zone: below `deadzone` nothing, above it rescaled to 0..1.
  static eng::Vec2 ApplyDeadzone(eng::Vec2 v, float deadzone);
  // Sprint after `walkToChangedRunTime` of full forward (stick y above 0.8
  // or "Forward" alone) without firing, crouching or zooming.
  void ChcekIsCanStartRun(float y);
  // The aim marker's size and visibility.
  void ScaleContent();

 private:
  void OnSensitivityChanged(float value);
  void FindControls();
  void ReadControls();
  void ClearPresses();
  void UpdatePointerCapture();
  // The mouse button is held and may fire or zoom: the pointer is captured,
  // or the press went to no on-screen control.
  bool MouseFree(int button) const;

  bool listening_ = false;
  bool lockedByUs_ = false;
  bool mouseOnUi_[2] = {false, false};
  bool fireTrigger_ = false, zoomTrigger_ = false;
  // A grenade readied by G or Y: its release throws once the grenade is up.
  bool keyThrow_ = false, keyThrowArmed_ = false, keyThrowReleased_ = false;
  int keyThrowFrames_ = 0;
};

}  // namespace outbreak
