#pragma once
// A headless corner of a match for the crosshair: a floor, the player and the
// on-screen controls from their templates, the crosshair from its own, and
// zombies from the zombie template standing still (their brains off) where a
// test puts them. The player stands at the origin looking along +z; the
// settings go through the archive. Touches are fed as the window would.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PointerEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/ai/AI.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/hud/ControlsComponents.h"
#include "game/hud/CrosshairComponents.h"
#include "game/hud/CrosshairGraphic.h"
#include "game/hud/UICrossHair.h"
#include "game/run/EngineBoot.h"
#include "tests/support/GameWorld.h"

namespace crosshair_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

class CrosshairTest : public ::testing::Test {
 protected:
  // withInventory: the player's own weapon inventory runs and draws the
  // stored first weapon; otherwise each test hands over a weapon itself.
  explicit CrosshairTest(bool withInventory = false) {
    Screen::SetSize(1280, 720);
    Input::SetSimulateTouchWithMouse(false);
    Input::SetCursorLocked(false);
    RegisterAllComponents();
    RegisterControlsComponents(ComponentRegistry::Global());
    RegisterCrosshairComponents(ComponentRegistry::Global());
    sys.input = game.services().input;
    GameObject* floor = w.CreateObject("Floor");
    floor->transform()->SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);

    w.CreateObject("GameManager")->AddComponent<WeaponManager>();
    player = Resources::Instantiate(w, Resources::LoadTemplate("Player/Player"), nullptr, Vec3(0), Quat(1, 0, 0, 0));
    controls = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/Controls/UIControls"));
    hud = Resources::Instantiate(w, Resources::LoadTemplate("UIInterface/Crosshair/UICrosshair"));
    if (player) {
      if (Transform* weapons = player->transform()->Find("Weapons"); weapons && !withInventory)
        weapons->gameObject()->SetActive(false);
      fp = player->GetComponent<FPSPlayer>();
      in = player->GetComponent<InputControl>();
      look = player->GetComponentInChildren<SmoothMouseLook>();
    }
    if (hud) {
      xhair = hud->GetComponentInChildren<UICrossHair>();
      pic = hud->GetComponentInChildren<CrosshairGraphic>();
    }
    Frame();
  }
  ~CrosshairTest() override {
    Time::SetTimeScale(1);
    TouchControls::ClearBindings();
    Input::SetCursorLocked(false);
  }
  void SetUp() override {
    ASSERT_NE(player, nullptr);
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(xhair, nullptr);
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(look, nullptr);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }

  // ---- touches, as the platform delivers them (y up here, turned over) ----
  void Pointer(InputEventType type, Vec2 p, int64_t finger) { testsupport::FeedPointer(sys.input, type, p, finger); }
  Vec2 StickCentre() {
    Transform* base = controls->transform()->Find("ControlsCanvas/Controls/moveJoystick/Base");
    return base ? RectTransform::Of(base->gameObject())->worldRect().center() : Vec2(-1000);
  }
  // A thumb on the stick, pushed `push` pixels sideways (y up).
  void HoldStick(Vec2 push) {
    Vec2 c = StickCentre();
    Pointer(InputEventType::TouchDown, c, 1);
    Frame();
    Pointer(InputEventType::TouchMove, c + push, 1);
  }
  void ReleaseStick() { Pointer(InputEventType::TouchUp, StickCentre(), 1); }

  // ---- the world ----
  // A zombie standing at (x, 0, z), facing the player, its brain and legs off.
  GameObject* Zombie(float x, float z, const std::string& path = "Zombies/Zombie1") {
    GameObject* g =
        Resources::Instantiate(w, Resources::LoadTemplate(path), nullptr, Vec3(x, 0, z), LookRotation(Vec3(0, 0, -1)));
    if (!g) return nullptr;
    if (auto* ai = g->GetComponent<AI>()) ai->SetEnabled(false);
    for (Component* c : g->GetComponents<Component>())
      if (c->typeName() == std::string("NPCAttack") || c->typeName() == std::string("NavMeshAgent"))
        c->SetEnabled(false);
    return g;
  }
  GameObject* Wall(Vec3 centre, Vec3 size) {
    GameObject* g = w.CreateObject("Wall");
    g->transform()->SetPosition(centre);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // A weapon in hand as the inventory sets it; its object stays inactive so
  // only its flags matter.
  WeaponBehavior* GiveWeapon(bool needAssist = true, bool zoomIsBlock = false) {
    GameObject* g = w.CreateObject("Gun");
    g->SetActive(false);
    auto* wb = g->AddComponent<WeaponBehavior>();
    wb->NeedAssit = needAssist;
    wb->zoomIsBlock = zoomIsBlock;
    wb->range = 100;
    fp->WeaponBehaviorComponent = wb;
    return wb;
  }
  static CharacterDamage* Health(GameObject* z) { return z ? z->GetComponent<CharacterDamage>() : nullptr; }
  bool Tracks(GameObject* z) const {
    Transform* t = xhair->m_CurrentTrackedEnemy.get();
    return z && t && t->root() == z->transform();
  }
  // The view's heading in degrees, 0 along +z.
  float Yaw() const { return look->rotationX; }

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
  GameObject* hud = nullptr;
  FPSPlayer* fp = nullptr;
  InputControl* in = nullptr;
  SmoothMouseLook* look = nullptr;
  UICrossHair* xhair = nullptr;
  CrosshairGraphic* pic = nullptr;
};

}  // namespace crosshair_test
