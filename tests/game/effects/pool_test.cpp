// The object pool: reuse, growth, bad requests, and objects that come back
// from odd places.
#include "tests/game/effects/effects_world.h"

using namespace fxtest;

namespace {

// The pool starts without slots and each test configures what it needs. The template's scale of 2
// is there so that a lost or wrongly restored scale can be told from the usual 1.
class PoolTest : public EffectsTest {
 protected:
  TempContent content;
  ObjectPool* pool = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    content.Template("Test/Thing", R"({"name": "Thing", "transform": {"scale": [2, 2, 2]},
      "components": [{"type": "BoxCollider"}]})");
    GameObject* g = w.CreateObject("Pool");
    pool = g->AddComponent<ObjectPool>();
  }
};

}  // namespace

TEST_F(PoolTest, HandsOutTheSameObjectsAgainWithoutMakingNew) {
  ASSERT_TRUE(pool->ConfigureSlot(3, "Test/Thing", 2));
  // The objects are made when the slot is configured, before anything is spawned.
  EXPECT_EQ(pool->createdCount(), 2);
  EXPECT_EQ(pool->AvailableCount(3), 2);

  Quat turn = AngleAxis(90, VecUp());
  GameObject* a = pool->Spawn(3, {1, 2, 3}, turn);
  GameObject* b = pool->Spawn(3, {0, 0, 0}, Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_NEAR(glm::distance(a->transform()->position(), Vec3(1, 2, 3)), 0, 1e-5f);
  EXPECT_NEAR(QuatAngle(a->transform()->rotation(), turn), 0, 0.01f);
  EXPECT_EQ(pool->ActiveCount(3), 2);

  pool->Return(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  // Both objects were out and only this one came back, so it is the only one the pool can give
  // without growing. The unchanged created count below confirms it.
  EXPECT_EQ(pool->Spawn(3, {5, 5, 5}, Quat(1, 0, 0, 0)), a);
  EXPECT_EQ(pool->createdCount(), 2);
}

TEST_F(PoolTest, AnEmptySlotGrowsWithOneWarning) {
  ASSERT_TRUE(pool->ConfigureSlot(1, "Test/Thing", 1));
  // Capturing starts after the slot is set up, so only messages from the spawns are counted.
  LogCapture log;
  std::vector<GameObject*> out;
  for (int i = 0; i < 4; ++i) out.push_back(pool->Spawn(1, Vec3(0), Quat(1, 0, 0, 0)));
  for (GameObject* g : out) ASSERT_NE(g, nullptr);
  // One object was prepared and three spawns found the slot empty, so 1 + 3 = 4. Three growths
  // still make only one warning.
  EXPECT_EQ(pool->Capacity(1), 4);
  EXPECT_EQ(pool->createdCount(), 4);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "slot 1"));
  // The grown objects stay in the pool afterwards.
  for (GameObject* g : out) pool->Return(g);
  EXPECT_EQ(pool->AvailableCount(1), 4);
}

TEST_F(PoolTest, AMissingSlotGivesNothingAndSaysSoOnce) {
  LogCapture log;
  EXPECT_EQ(pool->Spawn(6, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(pool->Spawn(6, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
  // Two requests but one error: a missing slot is reported the first time only, which keeps a
  // weapon firing into it from flooding the log.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("slot 6"));
}

TEST_F(PoolTest, RefusesBadSlotsAndKeepsTheFirstOfTwo) {
  LogCapture log;
  EXPECT_FALSE(pool->ConfigureSlot(-1, "Test/Thing", 2));
  EXPECT_FALSE(pool->ConfigureSlot(2, "Test/NoSuchThing", 2));
  // A failed setup must leave nothing behind, otherwise the valid setup of the same slot on the
  // next line would be refused as a second one.
  EXPECT_FALSE(pool->HasSlot(2));
  EXPECT_TRUE(pool->ConfigureSlot(2, "Test/Thing", 1));
  EXPECT_FALSE(pool->ConfigureSlot(2, "Test/Thing", 5));
  // Still 1 and not 5 or 6: the second setup neither replaces the slot nor adds to it.
  EXPECT_EQ(pool->Capacity(2), 1);
  // Three calls were refused. The check is for at least three, which allows for further errors
  // logged along the way.
  EXPECT_GE(log.Count(LogLevel::Error), 3);
}

TEST_F(PoolTest, ReturningTwiceDoesNotHandTheObjectOutTwice) {
  ASSERT_TRUE(pool->ConfigureSlot(0, "Test/Thing", 2));
  GameObject* a = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  pool->Return(a);
  pool->Return(a);
  // A second entry for the same object would show as 3 here, and the two spawns below could then
  // both receive it.
  EXPECT_EQ(pool->AvailableCount(0), 2);
  GameObject* x = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  GameObject* y = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  EXPECT_NE(x, y);
}

TEST_F(PoolTest, ReturnedObjectsGetTheirTemplateScaleAndPlaceBack) {
  ASSERT_TRUE(pool->ConfigureSlot(0, "Test/Thing", 1));
  GameObject* holder = w.CreateObject("Holder");
  holder->transform()->localScale = Vec3(4);
  GameObject* a = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  a->transform()->SetParent(holder->transform(), true);
  // Parent and local scale have both been changed by now, so Return has to restore the template's
  // stored scale of 2 and not just undo the parenting.
  a->transform()->localScale *= 3.f;
  pool->Return(a);
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  EXPECT_NEAR(glm::distance(a->transform()->localScale, Vec3(2)), 0, 1e-5f);
}

TEST_F(PoolTest, ObjectsDestroyedElsewhereAreForgottenNotHandedOut) {
  ASSERT_TRUE(pool->ConfigureSlot(0, "Test/Thing", 2));
  GameObject* wall = w.CreateObject("Wall");
  GameObject* a = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  a->transform()->SetParent(wall->transform(), true);
  w.Destroy(wall);  // takes the mark on it along
  Step();
  // The slot held two; the destroyed one no longer counts towards the capacity.
  EXPECT_EQ(pool->Capacity(0), 1);
  GameObject* b = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  GameObject* c = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));  // grows
  ASSERT_TRUE(b && c);
  // One of these is the remaining prepared object and the other is newly made. Neither may be the
  // one that went with the wall.
  EXPECT_TRUE(b->IsAlive() && c->IsAlive());
  EXPECT_NE(b, c);
}

TEST_F(PoolTest, ForeignObjectsAreRefusedUnlessASlotIsNamed) {
  ASSERT_TRUE(pool->ConfigureSlot(0, "Test/Thing", 1));
  GameObject* stray = w.CreateObject("Stray");
  {
    LogCapture log;
    // Without a slot number the pool cannot place a stranger: it is switched off and reported, but
    // not taken in.
    pool->Return(stray);
    EXPECT_FALSE(stray->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(pool->Capacity(0), 1);
  }
  // The refusal left it inactive, so it is switched on again to stand for an object in use.
  stray->SetActive(true);
  pool->Return(0, stray);  // a scene-placed projectile joins its slot
  EXPECT_EQ(pool->Capacity(0), 2);
  // The slot's own object was never spawned, so it is available together with the newcomer.
  EXPECT_EQ(pool->AvailableCount(0), 2);
  EXPECT_EQ(stray->transform()->parent(), pool->transform());
}

TEST_F(PoolTest, WithoutAPoolReturnedObjectsAreDestroyed) {
  GameObject* loose = w.CreateObject("Loose");
  // The Ref turns false once its object is destroyed, which a raw pointer could not tell.
  Ref<GameObject> ref(loose);
  ReturnToPool(loose);  // never pooled
  Step();
  EXPECT_FALSE(ref);
  // One from a pool that has gone goes the same way.
  ASSERT_TRUE(pool->ConfigureSlot(0, "Test/Thing", 1));
  GameObject* orphan = pool->Spawn(0, Vec3(0), Quat(1, 0, 0, 0));
  // Taken out from under the pool first, or it would be destroyed along with the pool object and
  // never reach ReturnToPool.
  orphan->transform()->SetParent(nullptr, true);
  Ref<GameObject> orphanRef(orphan);
  w.Destroy(pool->gameObject());
  Step();
  // Makes sure the orphan outlived its pool, so that its end below is the work of ReturnToPool.
  ASSERT_TRUE(orphanRef);
  ReturnToPool(orphan, 0);
  Step();
  EXPECT_FALSE(orphanRef);
}

TEST_F(PoolTest, SlotsComeFromChildrenAndTheLatestPoolIsTheInstance) {
  EXPECT_EQ(ObjectPool::instance.get(), pool);
  content.Template("Test/Pool", R"({"name": "P", "components": [{"type": "ObjectPool"}], "children": [
      {"name": "A", "components": [{"type": "PoolSlot", "slot": 4, "prefab": "Test/Thing", "size": 3}]},
      {"name": "B", "components": [{"type": "PoolSlot", "slot": 9, "prefab": "Test/Thing", "size": 1}]}]})");
  // No ConfigureSlot call follows: by the time Instantiate returns, the pool must have set up its
  // slots from the PoolSlot components on its children.
  GameObject* g = Resources::Instantiate(w, Resources::LoadTemplate("Test/Pool"));
  ASSERT_NE(g, nullptr);
  ObjectPool* p = g->GetComponent<ObjectPool>();
  EXPECT_EQ(ObjectPool::instance.get(), p);
  EXPECT_EQ(p->Capacity(4), 3);
  EXPECT_EQ(p->Capacity(9), 1);
  w.Destroy(g);
  Step();
  // The pool from SetUp still exists, but the instance does not fall back to it when the newer one
  // goes.
  EXPECT_EQ(ObjectPool::instance.get(), nullptr);
}
