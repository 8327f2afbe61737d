/*
 * Sets up a World with physics for each test and lets the test step it by hand. The shape builders
 * go through Object, add a collider, set its size and only then call SyncTransforms, so physics
 * takes in the finished values without waiting for a step. ContactLog, added to an object under
 * test, turns its callbacks into strings that can be counted after stepping.
 */
#pragma once
// A headless World with physics and helpers to put shapes in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace eng;

// Used both as the world's fixed step and as the frame time in Steps, so one frame runs one fixed
// step.
inline constexpr float kDt = 0.02f;

// Records the physics callbacks its object receives, as "enter:Other" etc.
struct ContactLog : Component {
  // The other object's name is copied into the text, so an event stays readable after that object
  // is destroyed.
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& o) override { events.push_back("enter:" + o.gameObject()->name); }
  void OnTriggerStay(Collider& o) override { events.push_back("stay:" + o.gameObject()->name); }
  void OnTriggerExit(Collider& o) override { events.push_back("exit:" + o.gameObject()->name); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.gameObject->name);
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override { events.push_back("unhit:" + c.gameObject->name); }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  bool Has(const std::string& e) const { return Count(e) > 0; }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World w{WorldOptions{kDt, true}};
  // Has to be declared after w, since members are initialised in order of declaration and this one
  // is looked up in it.
  PhysicsWorld* physics = PhysicsWorld::Get(w);

  GameObject* Object(const std::string& name, const Vec3& pos, int layer = 0) {
    GameObject* g = w.CreateObject(name);
    g->transform()->localPosition = pos;
    g->layer = layer;
    return g;
  }
  BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1), int layer = 0) {
    auto* b = Object(name, pos, layer)->AddComponent<BoxCollider>();
    b->size = size;
    physics->SyncTransforms();
    return b;
  }
  SphereCollider* Sphere(const std::string& name, const Vec3& pos, float radius = 0.5f, int layer = 0) {
    auto* s = Object(name, pos, layer)->AddComponent<SphereCollider>();
    s->radius = radius;
    physics->SyncTransforms();
    return s;
  }
  // A dynamic body with a sphere collider.
  Rigidbody* Ball(const std::string& name, const Vec3& pos, float radius = 0.5f, float mass = 1.f) {
    GameObject* g = Object(name, pos);
    g->AddComponent<SphereCollider>()->radius = radius;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = mass;
    physics->SyncTransforms();
    return rb;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
};

}  // namespace physics_test
