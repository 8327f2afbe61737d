// A long fight seen from the effects: once every slot has warmed up, shots,
// marks, shells, numbers and grenades never make another object.
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/fps/effects/ShellEjector.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

TEST_F(EffectsTest, ALongFightMakesNoNewObjects) {
  ObjectPool* pool = GamePool();
  ASSERT_NE(pool, nullptr);
  ImpactEffects* fx = ImpactEffects::instance.get();
  ASSERT_NE(fx, nullptr);
  Box("Floor", {0, -0.25f, 0}, {40, 0.5f, 40});
  GameObject* wall = Box("Wall", {0, 1.5f, 15.2f}, {20, 3, 0.4f});
  GameObject* metal = Box("Door", {-3, 1, 14.8f}, {1, 2, 0.2f}, "Metal");
  GameObject* zombie = Box("Zombie", {3, 1, 10}, {0.5f, 1.8f, 0.5f}, "Flesh", 13);
  GameObject* weapon = w.CreateObject("Rifle");
  weapon->transform()->SetPosition({0, 1.5f, 0});

  // Capturing begins before the warm-up, so the checks at the end also cover the first ten
  // seconds. A slot that has to grow logs a warning, so the template's sizes must be enough from
  // the start.
  LogCapture log;
  size_t objectsAfterWarmUp = 0;
  int createdAfterWarmUp = 0;
  // 40 seconds at 60 steps a second.
  const int frames = 60 * 40;
  for (int f = 0; f < frames; ++f) {
    // Sweeps the shots over 17 points from x = -4 to 4, half a metre apart, so the marks do not
    // pile up in one place.
    float x = static_cast<float>(f % 17) * 0.5f - 4;
    // An automatic rifle: a shot every 0.1 s.
    if (f % 6 == 0) {
      RaycastHit h;
      h.collider = wall->GetComponent<Collider>();
      h.point = {x, 1.2f, 15};
      h.normal = {0, 0, -1};
      fx->Impact(h.collider, h.point, false, false, h.normal);
      fx->BulletMark(h, false);
      fx->Impact(metal->GetComponent<Collider>(), {-3, 1, 14.7f}, false, false, {0, 0, -1});
      fx->Impact(zombie->GetComponent<Collider>(), {3, 1, 9.8f}, false, false, {0, 0, -1});
      if (GameObject* s = pool->Spawn(1, weapon->transform()->position(), Quat(1, 0, 0, 0))) {
        s->transform()->SetParent(weapon->transform(), true);
        // There is no shooter in this scene, so the ejector is given null for the player.
        s->GetComponent<ShellEjector>()->InitializeShell(nullptr, weapon, 1, false);
      }
      pool->Spawn(6, {3, 2, 9.8f}, Quat(1, 0, 0, 0));  // its number goes back by itself
    }
    // A launcher round every 1.2 s.
    if (f % 72 == 0)
      if (GameObject* g = pool->Spawn(18, {x, 1.5f, 1}, Quat(1, 0, 0, 0)))
        g->GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::VelocityChange);
    Step();
    // Ten seconds in, 100 shots have been fired and the first effects have had time to go back.
    // Both counts are taken as the baseline here.
    if (f == 60 * 10) {
      objectsAfterWarmUp = w.objects().size();
      createdAfterWarmUp = pool->createdCount();
    }
    if (f > 60 * 10) {
      // Checked on every step, so an object that exists only briefly is caught too, and the frame
      // number tells when.
      ASSERT_EQ(w.objects().size(), objectsAfterWarmUp) << "frame " << f;
    }
  }
  EXPECT_EQ(pool->createdCount(), createdAfterWarmUp);
  // One warning is allowed for if the log mentions the absent AudioSystem, as the scene has none.
  // Any other warning fails the test.
  EXPECT_EQ(log.Count(LogLevel::Warning) - (log.Contains("No AudioSystem") ? 1 : 0), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // With 400 shots at the wall the marks have reached their limit and stay there, so old ones are
  // being reused.
  EXPECT_EQ(fx->activeMarkCount(), fx->maxBulletMarks);
}
