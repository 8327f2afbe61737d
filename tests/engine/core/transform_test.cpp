/*
 * Checks how transforms combine along a parent chain, convert between world and local space, and
 * keep their place in the hierarchy. Each test builds a small tree in its own world, sets local or
 * world values and reads the other side back. Poses are compared within a tolerance, hierarchy
 * links exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, ParentChainComposesPositionRotationScale) {
  World w;
  GameObject* p = w.CreateObject("P");
  p->transform()->localPosition = {10, 0, 0};
  p->transform()->SetLocalEulerAngles({0, 90, 0});
  p->transform()->localScale = {2, 2, 2};
  GameObject* c = w.CreateObject("C", p);
  c->transform()->localPosition = {0, 0, 1};
  // +Z of a parent turned 90 degrees about Y is world +X; scale doubles the offset.
  ExpectNear(c->transform()->position(), {12, 0, 0});
  ExpectNear(c->transform()->forward(), {1, 0, 0});
  ExpectNear(c->transform()->InverseTransformPoint(Vec3(12, 0, 0)), {0, 0, 0});
  // The offset from the parent is (0, 0, -4). The parent's +X points to world -Z after the turn,
  // so that is 4 along local X, halved by the scale to 2.
  c->transform()->SetPosition({10, 0, -4});
  ExpectNear(c->transform()->localPosition, {2, 0, 0});
}

TEST(Transform, SetParentKeepsWorldPoseWhenAsked) {
  World w;
  GameObject* p = w.CreateObject("P");
  p->transform()->localPosition = {5, 1, 0};
  p->transform()->SetLocalEulerAngles({0, 45, 0});
  GameObject* c = w.CreateObject("C");
  c->transform()->localPosition = {1, 2, 3};
  c->transform()->SetParent(p->transform(), true);
  ExpectNear(c->transform()->position(), {1, 2, 3});
  c->transform()->SetParent(nullptr, false);
  EXPECT_EQ(c->transform()->parent(), nullptr);
  // A parent can't become its own descendant.
  c->transform()->SetParent(p->transform());
  EXPECT_EQ(c->transform()->parent(), p->transform());
  // The parent p already has c below it, so this call would close a loop; it is refused and p
  // stays a root.
  p->transform()->SetParent(c->transform());
  EXPECT_EQ(p->transform()->parent(), nullptr);
}

TEST(Transform, EulerRoundTripAndLookAt) {
  struct Case {
    Vec3 euler;
  } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 270, 0}}, {{10, 20, 30}}, {{350, 120, 5}}};
  for (auto& k : cases) {
    Vec3 back = QuatToEuler(EulerToQuat(k.euler));
    // Compares the rotations, not the angles, because different Euler triples can describe one
    // orientation, such as 350 and -10 degrees.
    EXPECT_LT(QuatAngle(EulerToQuat(back), EulerToQuat(k.euler)), 0.01f);
  }
  World w;
  GameObject* g = w.CreateObject("G");
  // Looking straight back is a half turn, which must go about Y; a half turn about X would face
  // the same way with up reversed.
  g->transform()->LookAt({0, 0, -10});
  ExpectNear(g->transform()->forward(), {0, 0, -1});
  ExpectNear(g->transform()->up(), {0, 1, 0});
}

TEST(Transform, SiblingOrderAndFindByPath) {
  World w;
  GameObject* root = w.CreateObject("Root");
  GameObject* a = w.CreateObject("A", root);
  GameObject* b = w.CreateObject("B", root);
  GameObject* deep = w.CreateObject("Deep", b);
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform()->Find("B/Deep"), deep->transform());
  // Names are matched one level at a time from the starting transform, so a grandchild needs its
  // full path.
  EXPECT_EQ(root->transform()->Find("Deep"), nullptr);
  EXPECT_EQ(deep->path(), "Root/B/Deep");
}
