#pragma once
// The player's input state: the movement and look amounts and the held and
// pressed flags that the player, movement, look and weapon code read. The
// touch mapping writes these fields; until it is on the player, and on the
// desktop, the keyboard and mouse mapping below does (WASD, mouse look, Space
// jump, C crouch, Shift sprint, R reload, left mouse fire, right mouse zoom).
// Switch `useDesktopInput` off to drive the fields yourself (tests).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace outbreak {

class FPSPlayer;

class InputControl : public eng::Component {
 public:
  // Held and pressed flags ("Press" and "Up" are true for one frame).
  bool fireHold = false, firePress = false, fireUp = false;
  bool reloadPress = false;
  bool jumpHold = false, jumpPress = false;
  bool crouchHold = false;
  bool sprintHold = false;
  bool zoomHold = false, zoomPress = false;
  bool meleePress = false, flashlightPress = false;
  bool grenadeHold = false;  // set by the grenade button, cleared by the weapon code
  bool autoShoot = false;    // set by the crosshair's auto-fire; keeps fireHold on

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

  // Desktop mapping on/off, and how many look units one pixel of mouse motion gives.
  bool useDesktopInput = true;
  float mouseLookScale = 0.1f;

  eng::Ref<FPSPlayer> FPSPlayerComponent;  // the player controller on this object

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The radial dead zone: below `deadzone` nothing, above it rescaled to 0..1.
  static eng::Vec2 ApplyDeadzone(eng::Vec2 v, float deadzone);

 private:
  void OnSensitivityChanged(float value);
  void ReadDesktop();
  bool listening_ = false;
};

}  // namespace outbreak
