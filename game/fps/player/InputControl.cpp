#include "game/fps/player/InputControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MenuFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/fps/weapons/FpsWeapon.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/weapons/Ironsights.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::ControllerAxis;
using eng::ControllerButton;
using eng::Input;
using eng::TouchControls;
using eng::Vec2;

namespace {

// Frames a grenade key waits for the control canvas to ready a grenade.
constexpr int kKeyThrowWait = 3;

bool Pad(ControllerButton b) { return Input::GetControllerButton(b); }
bool PadDown(ControllerButton b) { return Input::GetControllerButtonDown(b); }

// The press of mouse button `button` went to an on-screen control. The look
// pad is the view itself, so a press there does not count.
bool PressTakenByControl(int button) {
  eng::EventSystem* es = eng::EventSystem::current();
  const eng::PointerEventData* p = es ? es->GetPointer(-1 - button) : nullptr;
  if (!p) return false;
  eng::GameObject* g = p->pointerPress.get();
  // A click inside one frame is already released when we look.
  if (!g && Input::GetMouseButtonUp(button)) g = p->lastPress.get();
  return g && !g->GetComponent<eng::TouchPad>();
}

}  // namespace

void InputControl::Awake() { FPSPlayerComponent = eng::Ref<FPSPlayer>(GetComponent<FPSPlayer>()); }

void InputControl::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnSensitivityValueChanged, this, &InputControl::OnSensitivityChanged);
  listening_ = true;
}

void InputControl::Start() { FindControls(); }

void InputControl::OnDisable() {
  if (lockedByUs_) {
    Input::SetCursorLocked(false);
    lockedByUs_ = false;
  }
  ClearPresses();
  if (!listening_) return;
  Events().RemoveEventListener(EventStringEnum::OnSensitivityValueChanged, this, &InputControl::OnSensitivityChanged);
  listening_ = false;
}

void InputControl::OnSensitivityChanged(float value) {
  // A broken slider value must not spin the view or freeze it for good.
  MouseLookSensitivity = std::isfinite(value) ? value : 0.f;
}

Vec2 InputControl::ApplyDeadzone(Vec2 v, float dz) {
  float len = glm::length(v);
  if (!(len >= dz) || !std::isfinite(len)) return Vec2(0);
  Vec2 dir = len > 0.00001f ? v / len : Vec2(0);
  float denom = 1.f - dz;
  if (denom <= 0) return Vec2(0);
  return dir * ((len - dz) / denom);
}

void InputControl::FindControls() {
  if (!moveJoystic) moveJoystic = eng::Ref<eng::Joystick>(TouchControls::GetJoystick("moveJoystick"));
  if (!rotatePad) rotatePad = eng::Ref<eng::TouchPad>(TouchControls::GetTouchPad("rotatePad"));
}

void InputControl::ClearPresses() {
  grenadePress = medicalKitPress = backPress = flashlightPress = false;
  keyThrow_ = false;
}

void InputControl::Update() {
  if (!useDesktopInput) return;
  if (!FPSPlayerComponent) FPSPlayerComponent = eng::Ref<FPSPlayer>(GetComponent<FPSPlayer>());
  FPSPlayer* p = FPSPlayerComponent.get();
  // A restarting (or absent) player takes no input but must not keep firing;
  // the pointer goes back to the results panel.
  if (!p || p->restarting) {
    fireHold = false;
    ClearPresses();
    if (lockedByUs_) {
      Input::SetCursorLocked(false);
      lockedByUs_ = false;
    }
  } else {
    // Arrows and Enter move and act in a match, not the menus' focus.
    if (eng::World* w = world())
      if (auto* focus = w->GetSystem<eng::MenuFocus>()) focus->BlockForThisFrame(eng::Time::frameCount());
    // Controls made after the player started (the canvas is its own template).
    if ((!moveJoystic || !rotatePad) && eng::Time::frameCount() % 60 == 0) FindControls();
    UpdatePointerCapture();
    ReadControls();
  }
  if (p) ScaleContent();
}

void InputControl::UpdatePointerCapture() {
  for (int b = 0; b < 2; ++b)
    if (Input::GetMouseButtonDown(b)) mouseOnUi_[b] = PressTakenByControl(b);
  backPress =
      Input::GetKeyDown(eng::Key::Escape) || PadDown(ControllerButton::Start) || PadDown(ControllerButton::Back);
  bool locked = Input::cursorLocked();
  bool release = backPress;
  for (const eng::Touch& t : Input::touches()) release = release || t.phase == eng::TouchPhase::Began;
  if (locked && release) {
    Input::SetCursorLocked(false);
    lockedByUs_ = false;
  } else if (!locked && capturePointer && Input::GetMouseButtonDown(0) && !mouseOnUi_[0]) {
    Input::SetCursorLocked(true);
    lockedByUs_ = true;
    // The pad took this press as a pointer; mouse motion reaches the look directly from now on.
    if (eng::TouchPad* pad = rotatePad.get(); pad && pad->tracking() && pad->pointerId() == -1) pad->Release();
  }
  if (backPress) Events().TriggerEvent(EventStringEnum::OnBackKey);
}

bool InputControl::MouseFree(int button) const {
  return Input::GetMouseButton(button) && (Input::cursorLocked() || !mouseOnUi_[button]);
}

void InputControl::ReadControls() {
  // Keyboard-style movement: opposite keys cancel.
  leftHold = Input::GetButton("Left");
  rightHold = Input::GetButton("Right");
  forwardHold = Input::GetButton("Forward");
  backHold = Input::GetButton("Back");
  moveXButton = (leftHold && !rightHold) ? -1.f : (rightHold && !leftHold) ? 1.f : 0.f;
  moveYButton = (forwardHold && !backHold) ? 1.f : (backHold && !forwardHold) ? -1.f : 0.f;

  // Stick: the on-screen one and the gamepad's left stick (down is positive there).
  Vec2 pad(Input::GetControllerAxis(ControllerAxis::LeftX), -Input::GetControllerAxis(ControllerAxis::LeftY));
  moveInput = ApplyDeadzone(TouchControls::GetAxes("moveJoystick"), deadzone) + ApplyDeadzone(pad, deadzone);
  if (glm::length(moveInput) > 1.f) moveInput = glm::normalize(moveInput);

  ChcekIsCanStartRun(moveInput.y);
  if (Input::GetButton("Sprint") || Pad(ControllerButton::LeftStick)) sprintHold = true;

  // Look: the pad's finger movement, the captured mouse, and the right stick
  // (a rate, squared for fine aim; real time so bullet time keeps the feel).
  lookInput = ApplyDeadzone(TouchControls::GetAxes("rotatePad"), deadzone);
  if (Input::cursorLocked()) lookInput += Input::mouseDelta() * mouseLookScale;
  Vec2 right = ApplyDeadzone(
      Vec2(Input::GetControllerAxis(ControllerAxis::RightX), -Input::GetControllerAxis(ControllerAxis::RightY)),
      deadzone);
  if (glm::length(right) > 1.f) right = glm::normalize(right);  // square gates reach past 1 diagonally
  lookInput += right * glm::length(right) * gamepadLookSpeed * eng::Time::unscaledDeltaTime();

  moveX = moveXButton * moveOffset + moveInput.x * moveOffset;
  moveY = moveYButton * moveOffset + moveInput.y * moveOffset;
  float look = lookOffset * (MouseLookSensitivity + 0.5f);
  lookX = lookInput.x * look;
  lookY = lookInput.y * look;

  // Triggers, with a little hysteresis so a resting finger does not chatter.
  auto trigger = [this](ControllerAxis a, bool& state) {
    bool was = state;
    float v = Input::GetControllerAxis(a);
    state = was ? v >= triggerReleaseLevel : v >= triggerPressLevel;
    return was;
  };
  bool fireWas = trigger(ControllerAxis::TriggerRight, fireTrigger_);
  bool zoomWas = trigger(ControllerAxis::TriggerLeft, zoomTrigger_);
  bool locked = Input::cursorLocked();
  auto mouseAllowed = [&](int b) { return locked || !mouseOnUi_[b]; };
  // Fire and aim are the left and right mouse buttons unless the player put
  // them on other keys; a press of a left or right button on a control is
  // that control's, not the gun's.
  auto viewButton = [](int key) {
    int b = key - eng::Key::MouseLeft;
    return b == 0 || b == 1 ? b : -1;
  };
  auto held = [&](int key) {
    int b = viewButton(key);
    return b >= 0 ? MouseFree(b) : Input::GetKey(key);
  };
  auto down = [&](int key) {
    int b = viewButton(key);
    return b >= 0 ? Input::GetMouseButtonDown(b) && mouseAllowed(b) : Input::GetKeyDown(key);
  };
  auto up = [&](int key) {
    int b = viewButton(key);
    return b >= 0 ? Input::GetMouseButtonUp(b) && mouseAllowed(b) : Input::GetKeyUp(key);
  };
  const int fireKey = eng::KeyBindings::KeyOf("Fire"), aimKey = eng::KeyBindings::KeyOf("Aim");

  fireHold = TouchControls::GetButton("Fire") || TouchControls::GetButton("FireLeft") || autoShoot || held(fireKey) ||
             fireTrigger_;
  firePress = TouchControls::GetButtonDown("Fire") || down(fireKey) || (fireTrigger_ && !fireWas);
  fireUp = TouchControls::GetButtonUp("Fire") || up(fireKey) || (!fireTrigger_ && fireWas);
  zoomHold = TouchControls::GetButton("Zoom") || held(aimKey) || zoomTrigger_;
  zoomPress = TouchControls::GetButtonDown("Zoom") || down(aimKey) || (zoomTrigger_ && !zoomWas);
  crouchHold = TouchControls::GetButton("Crouch") || Input::GetButton("Crouch") || Pad(ControllerButton::B);
  reloadPress =
      TouchControls::GetButtonDown("Reload") || Input::GetButtonDown("Reload") || PadDown(ControllerButton::X);
  jumpHold = TouchControls::GetButton("Jump") || Input::GetButton("Jump") || Pad(ControllerButton::A);
  jumpPress = TouchControls::GetButtonDown("Jump") || Input::GetButtonDown("Jump") || PadDown(ControllerButton::A);

  // Keys by action, so a rebinding (KeyBindings) reaches them.
  grenadePress = Input::GetButtonDown("Grenade") || PadDown(ControllerButton::Y);
  medicalKitPress = Input::GetButtonDown("MedicalKit") || PadDown(ControllerButton::DpadUp);
  flashlightPress = Input::GetKeyDown('f') || PadDown(ControllerButton::DpadDown);

  // A grenade key readies the grenade through the control canvas (grenadeHold);
  // once it is up, letting go of the key is the fire button going up.
  if (grenadePress) {
    keyThrow_ = true;
    keyThrowArmed_ = false;
    keyThrowFrames_ = 0;
  }
  if (keyThrow_) {
    ++keyThrowFrames_;
    if (grenadeHold)
      keyThrowArmed_ = true;
    else if (keyThrowArmed_ || keyThrowFrames_ > kKeyThrowWait)
      keyThrow_ = false;  // thrown, or there was nothing to ready
    bool keyHeld = Input::GetButton("Grenade") || Pad(ControllerButton::Y);
    if (keyThrow_ && keyThrowArmed_ && !keyHeld) fireUp = true;
  }
}

void InputControl::ChcekIsCanStartRun(float y) {
  FPSPlayer* p = FPSPlayerComponent.get();
  FPSRigidBodyWalker* walker = p ? p->FPSWalkerComponent.get() : nullptr;
  if (!walker) walker = GetComponent<FPSRigidBodyWalker>();
  bool crouched = walker && walker->crouched;
  bool zoomed = p && p->zoomed;
  // fireHold is still last frame's here: firing stops the sprint at once.
  if ((y > 0.8f || moveYButton == 1.f) && !fireHold && !crouched && !zoomed) {
    float now = eng::Time::time();
    if (!isStartRunTimer) {
      isStartRunTimer = true;
      isCanStartRun = false;
      walkMiddleTime = now + walkToChangedRunTime;
    } else if (now > walkMiddleTime) {
      isCanStartRun = true;
    }
    sprintHold = isCanStartRun;
  } else {
    isStartRunTimer = false;
    isCanStartRun = false;
    sprintHold = false;
  }
}

void InputControl::ScaleContent() {
  eng::RectTransform* rc = RootContent.get();
  FPSPlayer* p = FPSPlayerComponent.get();
  if (!rc || !p) return;
  if (p->zoomed) {
    rc->sizeDelta = InitSizeDelta;
    if (rc->gameObject()->activeSelf()) rc->gameObject()->SetActive(false);
    return;
  }
  if (!rc->gameObject()->activeSelf()) rc->gameObject()->SetActive(true);
  FpsWeapon* weapon = p->WeaponBehaviorComponent.get();
  Ironsights* aim = GetComponent<Ironsights>();
  bool firing = fireHold && weapon && weapon->shooting && !(aim && aim->reloading);
  bool moving = moveInput.x > 0 || moveInput.y > 0;
  Vec2 target = (firing || moving) ? Vec2(OnAimScaleAmount, OnAimScaleAmount) : InitSizeDelta;
  float k = eng::Clamp(eng::Time::unscaledDeltaTime() * ScaleLerp, 0.f, 1.f);
  rc->sizeDelta += (target - rc->sizeDelta) * k;
}

void InputControl::Reflect(eng::ComponentRegistry& r) {
  r.Register<InputControl>("InputControl")
      .Field("deadzone", &InputControl::deadzone)
      .Field("moveOffset", &InputControl::moveOffset)
      .Field("lookOffset", &InputControl::lookOffset)
      .Field("useDesktopInput", &InputControl::useDesktopInput)
      .Field("mouseLookScale", &InputControl::mouseLookScale);
}

}  // namespace outbreak
