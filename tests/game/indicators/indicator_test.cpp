// Damage direction arrows: the angle toward attackers on every side (behind the camera too),
// the 1 s show and 1 s fade restarted by each hit, one pooled arrow per attacker, and an
// attacker destroyed while its arrow shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/hud/indicators/ScreenIndicator.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kPi = 3.14159265f;

class Indicators : public testsupport::GameWorldTest {
 protected:
  // The camera sits at eye height with its default rotation, looking along +z, which is why the
  // tests place attackers ahead at positive z and behind at negative z. The step at the end runs a
  // frame before the first hit.
  void SetUp() override {
    GameObject* camObj = world().CreateObject("Camera");
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<Camera>();
    camObj->transform()->SetPosition(Vec3(0, 1.6f, 0));
    GameObject* canvas = world().CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* g = world().CreateObject("ScreenIndicator");
    g->transform()->SetParent(canvas->transform(), false);
    g->AddComponent<RectTransform>();
    manager = g->AddComponent<ScreenIndicator>();
    manager->mainCamera = cam;
    Step();
  }
  GameObject* Attacker(Vec3 at) {
    GameObject* z = world().CreateObject("Zombie");
    z->transform()->SetPosition(at);
    return z;
  }
  // Sends a hit the way the game reports one, through the event. The argument types are spelled
  // out so that the event carries exactly a Transform pointer and a bool.
  void Hit(GameObject* z) {
    Events().TriggerEvent<Transform*, bool>(EventStringEnum::OnDamageEffect, z->transform(), true);
  }
  // AngleTo works in radians around the given centre, here the middle of the screen; the tests
  // compare in degrees.
  float Degrees(Vec3 at, Vec3 offset = Vec3(0)) {
    return ScreenIndicator::AngleTo(*cam, at, offset, Vec2(Screen::width() * 0.5f, Screen::height() * 0.5f)) * 180.f /
           kPi;
  }
  Camera* cam = nullptr;
  ScreenIndicator* manager = nullptr;
};

TEST_F(Indicators, AnglePointsTowardTheAttackerOnEverySideAndBehind) {
  const Vec3 eye(0, 1.6f, 0);
  const Vec3 head(0, 2.f, 0);  // the scene's offset: above the eye for an attacker in front, below behind
  struct Case {
    const char* where;
    Vec3 at;
    Vec3 offset;
    float degrees;
  };
  // Angles run anticlockwise from the right of the screen: 0 right, 90 up, 180 left, -90 down. An
  // attacker on the ground ahead, raised by the 2 m offset, stands 0.4 m above the 1.6 m eye and
  // gives 90; the same height behind gives -90. Left and right stay the same behind the camera as
  // in front.
  const Case cases[] = {
      {"right, level", eye + Vec3(4, 0, 5), Vec3(0), 0.f},
      {"left, level", eye + Vec3(-4, 0, 5), Vec3(0), 180.f},
      {"ahead, above the centre", eye + Vec3(0, 2, 5), Vec3(0), 90.f},
      {"ahead on the ground", Vec3(0, 0, 6), head, 90.f},
      {"straight behind on the ground", Vec3(0, 0, -6), head, -90.f},
      {"behind on the left, level", eye + Vec3(-4, 0, -5), Vec3(0), 180.f},
      {"behind on the right, level", eye + Vec3(4, 0, -5), Vec3(0), 0.f},
  };
  for (const Case& c : cases) {
    float got = Degrees(c.at, c.offset);
    // 180 and -180 are the same direction, so a result such as -179.5 is turned into 180.5 before
    // it is compared with a 1.5 degree tolerance.
    if (c.degrees == 180.f && got < 0) got += 360.f;
    EXPECT_NEAR(got, c.degrees, 1.5f) << c.where;
  }
}

TEST_F(Indicators, ShownOneSecondThenFadedOneSecondAndKeptWhileHitsGoOn) {
  GameObject* z = Attacker(Vec3(3, 0, 5));
  Hit(z);
  Step();
  Indicator* arrow = manager->IndicatorOf(z->transform());
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
  const float full = arrow->alpha();
  EXPECT_GT(full, 0.5f);
  // A hit every half second keeps it at full strength.
  for (int i = 0; i < 6; ++i) {
    // Six rounds make 3 s, well past the arrow's single second, yet each check comes only 0.5 s
    // after the latest hit.
    Run(0.5f);
    EXPECT_FLOAT_EQ(arrow->alpha(), full);
    Hit(z);
  }
  Run(0.9f);
  EXPECT_FLOAT_EQ(arrow->alpha(), full) << "still shown before its second is up";
  // Now 1.5 s after the last hit: the full second is over and the fade is about halfway. The
  // further 1 s below passes the 2 s total, and the arrow is switched off.
  Run(0.6f);
  EXPECT_TRUE(arrow->isDoFade);
  EXPECT_GT(arrow->alpha(), 0.f);
  EXPECT_LT(arrow->alpha(), full);
  Run(1.f);
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_EQ(manager->IndicatorOf(z->transform()), arrow) << "the attacker keeps its arrow for its next hit";
  Hit(z);
  Step();
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(arrow->alpha(), full);
}

TEST_F(Indicators, OneArrowPerAttackerFromAPoolThatReusesFreeArrows) {
  GameObject* a = Attacker(Vec3(3, 0, 5));
  GameObject* b = Attacker(Vec3(-3, 0, -5));
  Hit(a);
  Hit(b);
  Step();
  Indicator* ia = manager->IndicatorOf(a->transform());
  Indicator* ib = manager->IndicatorOf(b->transform());
  ASSERT_TRUE(ia && ib);
  EXPECT_NE(ia, ib);
  // Longer than the 1 s show and 1 s fade together, so both arrows are free before the third
  // attacker strikes. It then takes the first one, the list stays at two, and the first attacker
  // loses its entry.
  Run(2.5f);
  GameObject* c = Attacker(Vec3(0, 0, 8));
  Hit(c);
  Step();
  EXPECT_EQ(manager->IndicatorOf(c->transform()), ia) << "the first free arrow";
  EXPECT_EQ(manager->indicatorsList.size(), 2u);
  EXPECT_EQ(manager->IndicatorOf(a->transform()), nullptr) << "no two attackers share an arrow";
  // A hide request while the arrow fades is ignored; one while shown starts the fade.
  manager->HandleTargetStateChanged(c->transform(), false);
  EXPECT_TRUE(ia->isDoFade);
  Run(0.5f);
  const float half = ia->alpha();
  manager->HandleTargetStateChanged(c->transform(), false);
  // A restarted fade would put alpha back near its full value, so a value no higher than before
  // shows that the second request did nothing.
  Step();
  EXPECT_LE(ia->alpha(), half) << "the fade is not restarted";
}

TEST_F(Indicators, AnAttackerDestroyedWhileShownLeavesNoDanglingEntry) {
  GameObject* z = Attacker(Vec3(-4, 0, 5));
  Hit(z);
  Step();
  Indicator* arrow = manager->IndicatorOf(z->transform());
  ASSERT_NE(arrow, nullptr);
  // Kept to compare with the arrow's rotation after the attacker is gone.
  const Quat turned = arrow->_indicator->localRotation;
  world().Destroy(z);  // an exploder gone with its blast
  Step(2);
  EXPECT_TRUE(manager->targetsDict.empty());
  EXPECT_TRUE(arrow->gameObject()->activeSelf()) << "it still shows where the blow came from";
  // Opposite quaternions describe the same rotation, so the absolute dot product is compared with
  // 1: the arrow has not turned since the attacker vanished.
  EXPECT_NEAR(std::abs(glm::dot(arrow->_indicator->localRotation, turned)), 1.f, 1e-4f);
  // The arrow runs out its normal show and fade without a target, and must then be marked unused
  // so that the pool can hand it out again.
  Run(2.5f);
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_FALSE(arrow->isUed);
}

}  // namespace
