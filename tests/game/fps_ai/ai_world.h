#pragma once
// Small headless worlds for the enemy-side tests: a floor with box colliders,
// a navigation mesh baked from them, characters and targets.
#include <memory>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "tests/support/GameWorld.h"

namespace aitest {

using namespace eng;
using namespace outbreak;

// Health that does what the damage model does on death: the AI stops.
class FakeHealth : public Component, public IDamageable {
 public:
  float hp = 100;
  int hits = 0;
  GameObject* lastAttacker = nullptr;
  DamageResult TakeDamage(const DamageInfo& d) override {
    if (d.source != DamageSource::Shot) ApplyDamage(d.amount, d.attacker);
    return {d.source != DamageSource::Shot, d.amount};
  }
  void ApplyDamage(float damage, GameObject* attacker) {
    if (hp <= 0) return;
    ++hits;
    lastAttacker = attacker;
    hp = std::max(0.f, hp - damage);
    if (hp <= 0)
      if (AI* ai = GetComponent<AI>()) {
        if (NPCRegistry::instance) NPCRegistry::instance->Unregister(ai);
        ai->Die();
        ai->SetEnabled(false);
      }
  }
};

struct AiWorld {
  // The world's own fixed step, 0.02 s.
  testsupport::GameWorld game{[] {
    testsupport::GameWorldOptions o;
    o.fixedDt = 0.02f;
    return o;
  }()};
  World& world = game.world();
  NavigationSystem* nav = game.services().nav;

  AiWorld() { nav->buildThreads = 2; }

  GameObject* Box(const char* name, Vec3 center, Vec3 size) {
    GameObject* g = world.CreateObject(name);
    g->transform()->SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // A 20 x 20 m floor with its top at y = 0.
  void Floor() { Box("Floor", {0, -0.25f, 0}, {20, 0.5f, 20}); }
  // A 12 m wall across the middle along X.
  void Wall(float height = 2.5f) { Box("Wall", {0, height * 0.5f, 0}, {12, height, 0.4f}); }
  bool Bake() { return nav->Build(nav->CollectSceneGeometry(world)); }

  // A character body: kinematic capsule, so rays and triggers see it.
  static void Body(GameObject* g) {
    auto* c = g->AddComponent<CapsuleCollider>();
    c->center = {0, 0.9f, 0};
    c->radius = 0.3f;
    c->height = 1.8f;
    g->AddComponent<Rigidbody>()->isKinematic = true;
  }
  AITarget* Player(Vec3 at, float eye = 1.6f) {
    GameObject* g = world.CreateObject("Player");
    g->transform()->SetPosition(at);
    Body(g);
    auto* t = g->AddComponent<AITarget>();
    t->eyeHeight = eye;
    return t;
  }
  AI* Npc(const char* name, int faction, Vec3 at, Vec3 facing = {0, 0, 1}) {
    GameObject* g = world.CreateObject(name);
    g->transform()->SetPosition(at);
    g->transform()->SetForward(facing);
    Body(g);
    g->AddComponent<NavMeshAgent>();
    g->AddComponent<NPCAttack>();
    g->AddComponent<FakeHealth>();
    AI* ai = g->AddComponent<AI>();
    ai->factionNum = faction;
    return ai;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1 / 60.f);
  }
  // Steps until pred holds (true) or `seconds` of game time pass (false).
  template <class P>
  bool StepUntil(P pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world.Step(1 / 60.f);
      if (pred()) return true;
    }
    return false;
  }
};

inline float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

}  // namespace aitest
