#pragma once
// On-screen controls looked up by name: a joystick (axes), a touch pad (axes
// from the finger's movement, for looking) and buttons (held, went down this
// frame, went up this frame). Each control follows one finger of its own,
// taken from the EventSystem's pointers, so several fingers work at once.
//
//   swipeIn   a finger that touched down elsewhere and slides onto the
//             control takes it (one finger can drive the fire button and
//             the look pad together)
//   swipeOut  a finger that slides off the control keeps driving it; with it
//             off, sliding off lets the control go
//
// On the desktop, keys and the mouse drive the same names:
//   TouchControls::BindKey("Fire", Key::MouseLeft);
//   TouchControls::BindAxisKeys("moveJoystick", 'a', 'd', 's', 'w');
//   TouchControls::BindMouseAxes("rotatePad", 0.1f);  // while the cursor is locked
//
// States are worked out once a frame (TouchControlsSystem, after the
// EventSystem), so "down" and "up" last exactly one frame, and a tap that
// begins and ends within one frame still reads as held for that frame.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class TouchControl : public Component,
                     public IPointerDownHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  std::string controlName;  // "" uses the object's name
  bool swipeIn = false;
  bool swipeOut = true;

  const std::string& controlNameOrObject() const;
  bool tracking() const { return tracking_; }
  int pointerId() const { return pointer_; }
  // Touching (or tapped this frame).
  virtual bool held() const { return tracking_; }
  virtual Vec2 axes() const { return {0, 0}; }
  // Axes are limited to the unit circle (joysticks), or free (pads).
  virtual bool boundedAxes() const { return true; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  // Once a frame: follows the finger, or lets go when it has lifted.
  void FrameUpdate(const EventSystem* es);
  // Called once a frame after the states have been read.
  virtual void EndFrame() {}
  void Release();

 protected:
  virtual void OnCapture(const PointerEventData& e) {}
  virtual void OnTrack(const PointerEventData& e) {}
  virtual void OnRelease() {}
  // Screen pixels per canvas unit at this control.
  float PixelScale() const;

 private:
  void Capture(const PointerEventData& e);
  bool tracking_ = false;
  int pointer_ = 0;
  bool registered_ = false;
};

class Joystick : public TouchControl {
 public:
  Ref<RectTransform> knob;        // moved to show the deflection
  Ref<RectTransform> background;  // the base; follows the finger with dynamicOrigin
  float radius = 0;               // canvas units for full deflection; 0: half the base's smaller side
  float deadZone = 0;             // deflections below read 0; above, rescaled to start at 0
  bool dynamicOrigin = false;     // the stick centres where the finger lands

  Vec2 axes() const override { return axes_; }
  float Radius() const;

 protected:
  void OnCapture(const PointerEventData& e) override;
  void OnTrack(const PointerEventData& e) override;
  void OnRelease() override;

 private:
  Vec2 origin_{0};  // screen pixels
  Vec2 axes_{0};
  Vec2 knobRest_{0};
  Vec2 backgroundRest_{0};
  bool restSaved_ = false;
};

class TouchPad : public TouchControl {
 public:
  float sensitivity = 0.1f;  // axis per canvas unit moved in a frame

  Vec2 axes() const override { return axes_; }
  bool boundedAxes() const override { return false; }

 protected:
  void OnCapture(const PointerEventData& e) override;
  void OnTrack(const PointerEventData& e) override;
  void OnRelease() override { axes_ = {0, 0}; }

 private:
  Vec2 last_{0};
  Vec2 axes_{0};
};

class TouchButton : public TouchControl {
 public:
  bool toggleMode = false;  // each press flips it; held while on
  Color pressedTint{0.75f, 0.75f, 0.75f, 1.f};

  bool held() const override { return toggleMode ? toggled_ : (tracking() || tapped_); }
  bool toggled() const { return toggled_; }
  void SetToggled(bool on) { toggled_ = on; }
  void EndFrame() override;

 protected:
  void OnCapture(const PointerEventData& e) override;

 private:
  bool tapped_ = false;
  bool toggled_ = false;
};

class TouchControls {
 public:
  // "Horizontal"/"X" and "Vertical"/"Y".
  static float GetAxis(std::string_view name, std::string_view axis);
  static Vec2 GetAxes(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  // Shows and enables (or hides and disables) the control and its bindings.
  static void Activate(std::string_view name);
  static void Deactivate(std::string_view name);
  static bool IsActive(std::string_view name);
  static void SetSwipeIn(std::string_view name, bool on);
  static void SetSwipeOut(std::string_view name, bool on);

  static TouchControl* Find(std::string_view name);
  static Joystick* GetJoystick(std::string_view name);
  static TouchPad* GetTouchPad(std::string_view name);
  static TouchButton* GetTouchButton(std::string_view name);

  static void BindKey(const std::string& name, int key);
  static void BindAxisKeys(const std::string& name, int left, int right, int down, int up);
  static void BindMouseAxes(const std::string& name, float sensitivity = 0.1f, bool onlyWhenCursorLocked = true);
  // Forgets bindings and activation switches (controls stay registered).
  static void ClearBindings();

  // Once a frame, after the EventSystem.
  static void Update(const EventSystem* es);

  static void Register(TouchControl* c);
  static void Unregister(TouchControl* c);
};

class TouchControlsSystem : public EngineSystem {
 public:
  void PollInput(World& w) override;
};

}  // namespace eng
