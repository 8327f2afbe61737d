// The game's pool template: every slot the weapons and effects ask for is
// there and holds what they expect to find.
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/combat/projectiles/NormalBullet.h"
#include "game/fps/effects/ShellEjector.h"
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

// Instantiates the game's pool template once and spawns objects from its slots to check the
// components that callers look up on them. The impact and mark slots are read from the
// ImpactEffects that comes with the template, so a changed index there is followed, while the
// shells, the world-space text and the projectiles are checked at fixed slot numbers. The log is
// captured before the pool is built, so an error logged during loading fails the test too.
TEST_F(EffectsTest, TheGamePoolHoldsEverySlot) {
  LogCapture log;
  ObjectPool* pool = GamePool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  ImpactEffects* fx = ImpactEffects::instance.get();
  ASSERT_NE(fx, nullptr);
  for (int slot = 0; slot <= 18; ++slot) {
    EXPECT_TRUE(pool->HasSlot(slot)) << slot;
    EXPECT_GT(pool->Capacity(slot), 0) << slot;
  }
  auto first = [&](int slot) { return pool->Spawn(slot, Vec3(0, 100, 0), Quat(1, 0, 0, 0)); };

  GameObject* number = first(6);
  ASSERT_NE(number, nullptr);
  auto* canvas = number->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
  Transform* text = number->transform()->Find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->GetComponent<Text>(), nullptr);

  for (int slot : {0, 1, 2, 3}) {
    GameObject* s = first(slot);
    EXPECT_NE(s->GetComponent<ShellEjector>(), nullptr) << slot;
    EXPECT_NE(s->GetComponent<Rigidbody>(), nullptr) << slot;
  }
  for (int slot :
       {fx->fleshImpactIndex, fx->defaultImpactIndex, fx->metalImpactIndex, fx->woodImpactIndex, fx->dirtImpactIndex,
        fx->waterImpactIndex, fx->glassImpactIndex, fx->meleeImpactIndex, fx->explosionIndex}) {
    GameObject* e = first(slot);
    EXPECT_NE(e->GetComponent<EffectLifetime>(), nullptr) << slot;
    EXPECT_FALSE(e->GetComponentsInChildren<ParticleSystem>().empty()) << slot;
  }
  for (int slot : {fx->bulletMarkIndex, fx->meleeMarkIndex}) {
    auto* life = first(slot)->GetComponent<EffectLifetime>();
    ASSERT_NE(life, nullptr) << slot;
    EXPECT_GT(life->fadeTime, 0) << slot;
  }
  // The pool must hold at least as many marks as may stay at once, or it would run out before the
  // limit is reached.
  EXPECT_GE(pool->Capacity(fx->bulletMarkIndex), fx->maxBulletMarks);
  auto* m79 = first(18)->GetComponent<M79BulletObject>();  // the M79's projectilePoolIndex
  ASSERT_NE(m79, nullptr);
  // A projectile carries its own slot number, which has to equal the slot it was spawned from: 18
  // here, 16 and 15 below.
  EXPECT_EQ(m79->objectPoolIndex, 18);
  auto* grenade = first(16)->GetComponent<GrenadeObject>();
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->objectPoolIndex, 16);
  auto* bullet = first(15)->GetComponent<NormalBullet>();
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->objectPoolIndex, 15);
}
