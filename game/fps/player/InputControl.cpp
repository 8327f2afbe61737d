#include "game/fps/player/InputControl.h"

#include "engine/input/Input.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/player/FPSPlayer.h"

namespace outbreak {

using eng::Input;
using eng::Vec2;

void InputControl::Awake() { FPSPlayerComponent = eng::Ref<FPSPlayer>(GetComponent<FPSPlayer>()); }

void InputControl::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnSensitivityValueChanged, this, &InputControl::OnSensitivityChanged);
  listening_ = true;
}

void InputControl::OnDisable() {
  if (!listening_) return;
  Events().RemoveEventListener(EventStringEnum::OnSensitivityValueChanged, this, &InputControl::OnSensitivityChanged);
  listening_ = false;
}

void InputControl::OnSensitivityChanged(float value) { MouseLookSensitivity = value; }

Vec2 InputControl::ApplyDeadzone(Vec2 v, float dz) {
  float len = glm::length(v);
  if (!(len >= dz) || !std::isfinite(len)) return Vec2(0);
  Vec2 dir = len > 0.00001f ? v / len : Vec2(0);
  float denom = 1.f - dz;
  if (denom <= 0) return Vec2(0);
  return dir * ((len - dz) / denom);
}

void InputControl::Update() {
  if (!useDesktopInput) return;
  if (!FPSPlayerComponent) FPSPlayerComponent = eng::Ref<FPSPlayer>(GetComponent<FPSPlayer>());
  // A restarting (or absent) player takes no input but must not keep firing.
  if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
    fireHold = false;
    return;
  }
  ReadDesktop();
}

void InputControl::ReadDesktop() {
  leftHold = Input::GetButton("Left");
  rightHold = Input::GetButton("Right");
  forwardHold = Input::GetButton("Forward");
  backHold = Input::GetButton("Back");
  moveXButton = (leftHold && !rightHold) ? -1.f : (rightHold && !leftHold) ? 1.f : 0.f;
  moveYButton = (forwardHold && !backHold) ? 1.f : (backHold && !forwardHold) ? -1.f : 0.f;

  // No stick on the desktop; the mouse is the look pad.
  moveInput = Vec2(0);
  lookInput = Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")) * (mouseLookScale / 0.1f);

  moveX = moveXButton * moveOffset + moveInput.x * moveOffset;
  moveY = moveYButton * moveOffset + moveInput.y * moveOffset;
  lookX = lookInput.x * lookOffset * (MouseLookSensitivity + 0.5f);
  lookY = lookInput.y * lookOffset * (MouseLookSensitivity + 0.5f);

  fireHold = Input::GetMouseButton(0) || autoShoot;
  firePress = Input::GetMouseButtonDown(0);
  fireUp = Input::GetMouseButtonUp(0);
  zoomHold = Input::GetMouseButton(1);
  zoomPress = Input::GetMouseButtonDown(1);
  crouchHold = Input::GetKey('c');
  sprintHold = Input::GetKey(eng::Key::LeftShift) || Input::GetKey(eng::Key::RightShift);
  reloadPress = Input::GetKeyDown('r');
  jumpHold = Input::GetKey(eng::Key::Space);
  jumpPress = Input::GetKeyDown(eng::Key::Space);
}

}  // namespace outbreak
