#pragma once
// A headless player for weapon tests: the player, movement, input, look,
// camera and inventory components exist but stay disabled, so each test sets
// their flags by hand and only the weapon under test acts. Frames are 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/match/GameControllerNormalMode.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"
#include "game/core/EventStringEnum.h"

namespace weapon_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kFrame = 1 / 60.f;

class WeaponRig : public ::testing::Test {
 protected:
  // The world's own fixed step (0.02 s), without the audio system: tests that
  // want one add it.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    o.seed = 11;
    o.audio = false;
    return o;
  }()};
  World& w = game.world();
  GameObject* player = nullptr;
  GameObject* camObj = nullptr;
  GameObject* root = nullptr;
  FPSPlayer* fp = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  InputControl* in = nullptr;
  SmoothMouseLook* look = nullptr;
  CameraControl* cc = nullptr;
  PlayerWeapons* pw = nullptr;
  Ironsights* aim = nullptr;
  std::vector<std::string> tips;
  testsupport::ScopedListener tipsShown;
  testsupport::FakeRoster roster{&w};  // no soldier: no bonuses
  std::shared_ptr<AudioClip> clip;

  void SetUp() override {
    Random::InitState(11);
    Prefs::Install(KeyValueStore::OpenInMemory());
    tipsShown = testsupport::ScopedListener(EventStringEnum::OnShowTips,
                                            [this](const std::string& s, float) { tips.push_back(s); });
    clip = AudioClip::Create("click", 48000, 1, 48000);

    player = w.CreateObject("Player");
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->center = {0, 0.9f, 0};
    cap->radius = 0.4f;
    cap->height = 1.8f;
    player->AddComponent<Rigidbody>()->isKinematic = true;
    in = Disabled(player->AddComponent<InputControl>());
    in->useDesktopInput = false;
    walker = Disabled(player->AddComponent<FPSRigidBodyWalker>());
    walker->grounded = true;
    fp = Disabled(player->AddComponent<FPSPlayer>());
    fp->InputComponent = in;
    fp->FPSWalkerComponent = walker;

    camObj = w.CreateObject("Camera", player);
    camObj->tag = "MainCamera";
    camObj->transform()->localPosition = {0, 1.6f, 0};
    camObj->AddComponent<Camera>();
    look = Disabled(camObj->AddComponent<SmoothMouseLook>());
    fp->MouseLookComponent = look;

    root = w.CreateObject("WeaponRoot", camObj);
    for (int i = 0; i < 3; ++i) root->AddComponent<AudioSource>()->playOnAwake = false;
    pw = Disabled(root->AddComponent<PlayerWeapons>());
    aim = Disabled(player->AddComponent<Ironsights>());
    pw->IronsightsComponent = aim;

    cc = Disabled(camObj->AddComponent<CameraControl>());
    cc->playerObj = player;
    cc->weaponObj = root;
    fp->CameraControlComponent = cc;
  }

  void TearDown() override {
    tipsShown.Reset();
    GameControllerNormalMode::instance = nullptr;
  }

  template <class T>
  static T* Disabled(T* c) {
    c->SetEnabled(false);
    return c;
  }

  // A weapon under the weapon root, set up by `configure` before it starts.
  // The level counts as loaded long ago unless the test says otherwise.
  WeaponBehavior* MakeWeapon(const std::function<void(WeaponBehavior&)>& configure, int number = 2) {
    GameObject* g = w.CreateObject("Weapon" + std::to_string(number), root);
    auto* wb = g->AddComponent<WeaponBehavior>();
    wb->weaponNumber = number;
    wb->fireSnd = clip;
    wb->noammoSnd = clip;
    wb->reloadSnd = clip;
    // Runs before the first frame, because Start reads these fields and may change them, for
    // instance by adding upgrades.
    configure(*wb);
    WeaponBehavior::levelLoadTime = -10;
    Frames(1);  // Start
    pw->currentWeapon = number;
    pw->CurrentWeaponBehaviorComponent = wb;
    return wb;
  }

  // What the inventory does when it draws a weapon.
  void Draw(WeaponBehavior* wb, bool offhandThrowEnded = false) {
    // The flag is up just for the duration of the call; no frame passes while it is set.
    pw->switching = true;
    wb->sprintState = true;
    wb->isOffhandThrow = offhandThrowEnded;
    wb->InitializeWeapon();
    pw->switching = false;
  }

  // Draws and waits until it is ready.
  void DrawReady(WeaponBehavior* wb) {
    Draw(wb);
    // The extra 0.05 s is three frames, so rounding cannot leave the weapon one frame short of
    // ready.
    Step(wb->readyTimeAmt + 0.05f);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      w.Step(kFrame);
      // The input component is disabled, so the one-frame flags are cleared here. A press is
      // therefore seen for exactly one frame, while fireHold stays until ReleaseFire.
      in->firePress = in->fireUp = in->reloadPress = in->meleePress = false;
    }
  }
  // Rounds to the nearest frame: 0.24 s is 14.4 frames and runs 14.
  void Step(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  void PressFire() {
    // Pressing while already held gives no new press, as with a real button.
    in->firePress = !in->fireHold;
    in->fireHold = true;
  }
  void ReleaseFire() {
    in->fireUp = in->fireHold;
    in->fireHold = false;
  }

  float Now() const { return static_cast<float>(w.clock().time); }
};

}  // namespace weapon_test
