#pragma once
// A headless world with a floor and a player rig: the player object (capsule,
// kinematic body, controllers, input with the desktop mapping off) and its
// eye node (look and camera controllers).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/Ladder.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/fps/player/WaterZone.h"
#include "tests/support/GameWorld.h"

namespace fps_test {

using namespace eng;
using namespace outbreak;

inline constexpr float kDt = 1.f / 60.f;

struct Rig {
  GameObject* obj = nullptr;
  FPSPlayer* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  InputControl* input = nullptr;
  SmoothMouseLook* look = nullptr;
  CameraControl* camera = nullptr;
  Vec3 feet() const { return obj->transform()->position(); }
  GameObject* eye() const { return look->gameObject(); }
};

class PlayerTest : public ::testing::Test {
 protected:
  // Its fixed step is kDt; no ad service, as the player's own tests expect.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.advertising = false;
    return o;
  }()};
  World& w = game.world();
  PhysicsWorld* physics = PhysicsWorld::Get(w);

  // A static box from its centre and full size.
  GameObject* Box(const char* name, Vec3 center, Vec3 size, bool trigger = false) {
    GameObject* g = w.CreateObject(name);
    g->transform()->SetPosition(center);
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return g;
  }
  GameObject* Floor() { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60)); }

  Rig MakePlayer(Vec3 feet) {
    Rig r;
    w.BeginConstruction();
    r.obj = w.CreateObject("Player");
    r.obj->tag = "Player";
    r.obj->layer = 11;
    r.obj->transform()->SetPosition(feet);
    r.obj->AddComponent<Rigidbody>();
    r.obj->AddComponent<CapsuleCollider>();
    r.input = r.obj->AddComponent<InputControl>();
    r.input->useDesktopInput = false;
    r.player = r.obj->AddComponent<FPSPlayer>();
    r.walker = r.obj->AddComponent<FPSRigidBodyWalker>();
    GameObject* eye = w.CreateObject("Eye", r.obj);
    eye->transform()->localPosition = Vec3(0, 1.6f, 0);
    r.look = eye->AddComponent<SmoothMouseLook>();
    r.camera = eye->AddComponent<CameraControl>();
    r.walker->cameraObj = Ref<Transform>(eye->transform());
    w.EndConstruction();
    return r;
  }

  void Run(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // Runs until pred holds or the time is up; true when it held.
  template <class P>
  bool RunUntil(float seconds, P pred) {
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) {
      w.Step(kDt);
      if (pred()) return true;
    }
    return false;
  }
};

}  // namespace fps_test
