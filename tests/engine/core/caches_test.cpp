// The world matrices and active-in-hierarchy answers are cached; these check
// that every kind of change reaches the cached answers.
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Counter : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

// Notes what its object's parent looks like while it is destroyed.
struct ParentWatcher : Component {
  bool* parentActive = nullptr;
  void OnDestroy() override {
    if (Transform* p = transform()->parent()) *parentActive = p->gameObject()->activeInHierarchy();
  }
};
}  // namespace

TEST(Caches, WorldMatrixFollowsEveryChangeUpTheChain) {
  World w;
  GameObject* a = w.CreateObject("A");
  GameObject* b = w.CreateObject("B", a);
  GameObject* c = w.CreateObject("C", b);
  c->transform()->localPosition = {0, 0, 1};
  ExpectNear(c->transform()->position(), {0, 0, 1});
  // A grandparent's field written directly.
  a->transform()->localPosition = {5, 0, 0};
  ExpectNear(c->transform()->position(), {5, 0, 1});
  // A middle rotation, then a scale.
  b->transform()->SetLocalEulerAngles({0, 90, 0});
  ExpectNear(c->transform()->position(), {6, 0, 0});
  a->transform()->localScale = {2, 2, 2};
  ExpectNear(c->transform()->position(), {7, 0, 0});
  // Its own field, read back through the matrix.
  c->transform()->localPosition = {0, 0, 2};
  ExpectNear(Vec3(c->transform()->localToWorldMatrix()[3]), {9, 0, 0});
  // A new parent, without and with keeping the pose.
  GameObject* d = w.CreateObject("D");
  d->transform()->localPosition = {0, 10, 0};
  c->transform()->SetParent(d->transform(), false);
  ExpectNear(c->transform()->position(), {0, 10, 2});
  c->transform()->SetParent(a->transform(), true);
  ExpectNear(c->transform()->position(), {0, 10, 2});
  a->transform()->localPosition = {6, 0, 0};
  ExpectNear(c->transform()->position(), {1, 10, 2});
  // Back to the root: only its own values count.
  c->transform()->SetParent(nullptr, false);
  ExpectNear(c->transform()->position(), c->transform()->localPosition);
}

TEST(Caches, ActiveInHierarchyFollowsActivationParentsAndDestroy) {
  World w;
  GameObject* root = w.CreateObject("Root");
  GameObject* mid = w.CreateObject("Mid", root);
  GameObject* leaf = w.CreateObject("Leaf", mid);
  auto* counter = leaf->AddComponent<Counter>();
  w.Step(0.016f);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_EQ(counter->updates, 1);

  root->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  w.Step(0.016f);
  EXPECT_EQ(counter->updates, 1);

  // Moved out from under the inactive root: active again at once.
  GameObject* other = w.CreateObject("Other");
  mid->transform()->SetParent(other->transform(), false);
  EXPECT_TRUE(leaf->activeInHierarchy());
  w.Step(0.016f);
  EXPECT_EQ(counter->updates, 2);

  // Under an inactive parent again, then that parent activated.
  mid->transform()->SetParent(root->transform(), false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(mid->activeInHierarchy());
  EXPECT_TRUE(leaf->activeInHierarchy());

  // While a branch is destroyed, the part already gone reads as inactive to
  // the hooks of the part still going (root first).
  GameObject* p = w.CreateObject("P");
  GameObject* c = w.CreateObject("C", p);
  bool parentActive = true;
  c->AddComponent<ParentWatcher>()->parentActive = &parentActive;
  EXPECT_TRUE(p->activeInHierarchy());
  w.Destroy(p);
  w.Step(0.016f);
  EXPECT_FALSE(parentActive);

  // A destroyed ancestor makes the whole branch inactive, and Find stops seeing it.
  w.Destroy(root);
  w.Step(0.016f);
  EXPECT_EQ(w.Find("Leaf"), nullptr);
  EXPECT_NE(w.Find("Other"), nullptr);
}

TEST(Caches, DestroyedComponentsAndObjectsAreFreedOnlyWhenDue) {
  World w;
  GameObject* keep = w.CreateObject("Keep");
  auto* c = keep->AddComponent<Counter>();
  GameObject* later = w.CreateObject("Later");
  Ref<GameObject> laterRef(later);
  w.Destroy(later, 1.0f);
  w.Destroy(c);
  w.Step(0.016f);
  EXPECT_EQ(keep->GetComponent<Counter>(), nullptr);
  EXPECT_EQ(keep->components().size(), 1u);  // the Transform only
  EXPECT_TRUE(laterRef);
  size_t before = w.objects().size();
  for (int i = 0; i < 70; ++i) w.Step(0.016f);
  EXPECT_FALSE(laterRef);
  EXPECT_EQ(w.objects().size(), before - 1);
  EXPECT_NE(w.Find("Keep"), nullptr);
}

namespace {
// A component without frame hooks, and one that counts its hooks and Start.
struct Quiet : Component {};
struct Hooks : Component {
  int fixed = 0, updates = 0, late = 0, starts = 0;
  void Start() override { ++starts; }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++late; }
};
}  // namespace

// The frame passes over objects whose components have no hook for a phase;
// a component added later to such an object, or one that goes live after
// waiting disabled (a pooled object), still gets every call and its Start.
TEST(Caches, ObjectsWithoutHooksAreSkippedUntilAComponentWithHooksArrives) {
  World w;
  w.clock().fixedDeltaTime = 1 / 60.f;
  GameObject* g = w.CreateObject("G");
  g->AddComponent<Quiet>();
  for (int i = 0; i < 3; ++i) w.Step(1 / 60.f);
  Hooks* h = g->AddComponent<Hooks>();
  w.Step(1 / 60.f);
  EXPECT_EQ(h->starts, 1);
  EXPECT_EQ(h->updates, 1);
  EXPECT_EQ(h->late, 1);
  EXPECT_GE(h->fixed, 1);

  // Made and put away in the same frame, before its Start; out again frames later.
  GameObject* pooled = w.CreateObject("Pooled");
  Hooks* p = pooled->AddComponent<Hooks>();
  pooled->SetActive(false);
  for (int i = 0; i < 3; ++i) w.Step(1 / 60.f);
  EXPECT_EQ(p->starts, 0);
  pooled->SetActive(true);
  w.Step(1 / 60.f);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 1);
  pooled->SetActive(false);
  pooled->SetActive(true);
  w.Step(1 / 60.f);
  EXPECT_EQ(p->starts, 1) << "Start runs once";
  EXPECT_EQ(p->updates, 2);
}
