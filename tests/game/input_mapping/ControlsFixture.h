#pragma once
// A headless match corner: a floor, the player from its template and the
// on-screen controls from theirs, with the input, pointer, touch-kit and
// canvas systems. Input is fed as the window backend would: raw events into
// the InputSystem (touch and mouse positions are given in screen pixels with
// y up and turned over here, as the window reports them y down).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PointerEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/ControlsComponents.h"
#include "game/run/EngineBoot.h"
#include "tests/support/GameWorld.h"

namespace controls_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

class ControlsTest : public ::testing::Test {
 protected:
  explicit ControlsTest(int width = 1280, int height = 720) {
    Screen::SetSize(width, height);
    Input::SetSimulateTouchWithMouse(false);
    Input::SetCursorLocked(false);
    RegisterAllComponents();
    RegisterControlsComponents(ComponentRegistry::Global());
    sys.input = game.services().input;
    GameObject* floor = w.CreateObject("Floor");
    floor->transform()->SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);

    player = Resources::Instantiate(w, Resources::LoadTemplate("Player/Player"), nullptr, Vec3(0), Quat(1, 0, 0, 0));
    controls = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/Controls/UIControls"));
    if (player) {
      // The controls alone: the weapon inventory would take grenade presses and
      // set the weapon in hand that these tests set themselves.
      if (Transform* weapons = player->transform()->Find("Weapons")) weapons->gameObject()->SetActive(false);
      fp = player->GetComponent<FPSPlayer>();
      in = player->GetComponent<InputControl>();
      walker = player->GetComponent<FPSRigidBodyWalker>();
    }
    if (controls) motion = controls->GetComponent<ChangeControlMotion>();
    Frame();
  }
  ~ControlsTest() override {
    TouchControls::ClearBindings();
    Input::SetCursorLocked(false);
    Screen::SetSize(1280, 720);
  }
  void SetUp() override {
    ASSERT_NE(player, nullptr);
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(in, nullptr);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  void Seconds(float s) { Frame(static_cast<int>(s / kDt + 0.5f)); }

  // ---- raw events, as the platform delivers them ----
  void Pointer(InputEventType type, Vec2 p, int64_t finger = 0, int button = 0) {
    testsupport::FeedPointer(sys.input, type, p, finger, button);
  }
  void TouchDown(int64_t f, Vec2 p) { Pointer(InputEventType::TouchDown, p, f); }
  void TouchMove(int64_t f, Vec2 p) { Pointer(InputEventType::TouchMove, p, f); }
  void TouchUp(int64_t f, Vec2 p) { Pointer(InputEventType::TouchUp, p, f); }
  void Tap(Vec2 p, int64_t f = 9) {
    TouchDown(f, p);
    Frame();
    TouchUp(f, p);
    Frame();
  }
  void MouseDown(Vec2 p, int b = 0) { Pointer(InputEventType::MouseDown, p, 0, b); }
  void MouseUp(Vec2 p, int b = 0) { Pointer(InputEventType::MouseUp, p, 0, b); }
  void MouseMotion(Vec2 p, Vec2 delta) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.x = p.x;
    e.y = static_cast<float>(Screen::height()) - p.y;
    e.dx = delta.x;
    e.dy = -delta.y;  // the window reports y down
    sys.input->Feed(e);
  }
  void KeyEvent(int key, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    sys.input->Feed(e);
  }
  void PadAxis(ControllerAxis a, float v) {
    InputEvent e;
    e.type = InputEventType::ControllerAxis;
    e.axis = static_cast<int>(a);
    e.value = v;
    sys.input->Feed(e);
  }
  void PadButton(ControllerButton b, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::ControllerButtonDown : InputEventType::ControllerButtonUp;
    e.button = static_cast<int>(b);
    sys.input->Feed(e);
  }
  void PadGone() {
    InputEvent e;
    e.type = InputEventType::ControllerDisconnected;
    sys.input->Feed(e);
  }

  // ---- where things are on the screen ----
  RectTransform* RectOf(const std::string& control) {
    TouchControl* c = TouchControls::Find(control);
    return c ? c->GetComponent<RectTransform>() : nullptr;
  }
  Vec2 Centre(const std::string& control) {
    RectTransform* rt = RectOf(control);
    return rt ? rt->worldRect().center() : Vec2(-1000);
  }
  // The movement stick's base, where a thumb lands.
  Vec2 StickCentre() {
    Transform* base = controls->transform()->Find("ControlsCanvas/Controls/moveJoystick/Base");
    return base ? RectTransform::Of(base->gameObject())->worldRect().center() : Vec2(-1000);
  }
  // A free spot of the look pad, away from its buttons.
  Vec2 LookSpot() { return {Screen::width() * 0.6f, Screen::height() * 0.7f}; }
  // Screen pixels per canvas unit.
  float CanvasScale() { return Screen::height() / 720.f; }

  void Sensitivity(float v) { Events().TriggerEvent(EventStringEnum::OnSensitivityValueChanged, v); }

  // A weapon in hand as the inventory would set it; its object stays
  // inactive so that only its flags matter here.
  WeaponBehavior* GiveWeapon(const std::string& name, bool cantMoveOnZoom) {
    GameObject* g = w.CreateObject(name);
    g->SetActive(false);
    auto* wb = g->AddComponent<WeaponBehavior>();
    wb->cantMoveOnZoom = cantMoveOnZoom;
    fp->WeaponBehaviorComponent = wb;
    return wb;
  }

  // The world's own fixed step, 0.02 s.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    return o;
  }()};
  World& w = game.world();
  UiSystems sys;
  GameObject* player = nullptr;
  GameObject* controls = nullptr;
  FPSPlayer* fp = nullptr;
  InputControl* in = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  ChangeControlMotion* motion = nullptr;
};

}  // namespace controls_test
