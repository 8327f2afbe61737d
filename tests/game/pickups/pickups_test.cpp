// The pickups of a real zombie map: ammunition at, below and above the weapon's maximum,
// grenades, health at full health, a drop's lifetime, the random pickup's 45 s cycle, a pickup
// touched by two of the player's colliders in one frame, and the HUD's pick-up panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/pickups/Pickups.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

// Drives pickups on a loaded map by calling their entry points directly instead of walking the
// player into them, then reads the result from the weapon, the player's hit points or the HUD
// text. gtest builds a new fixture for each test, and SetUp loads the map into its world, so
// ammunition spent or boxes taken in one test do not reach the next. Time passes only when a test
// steps the world by a sixtieth of a second, which lets the timed cases count frames exactly.
constexpr float kDt = 1.f / 60.f;

class Pickups : public testsupport::GameWorldTest {
 protected:
  // A fatal failure in here keeps gtest from running the test body, which is why the tests use
  // `player` and `weapons` without checking them for null.
  void SetUp() override {
    ASSERT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
    ASSERT_TRUE(services.scenes->LoadScene("ZombieNormal1"));
    Step(3);
    GameObject* p = world.FindWithTag("Player");
    ASSERT_NE(p, nullptr);
    player = p->GetComponent<FPSPlayer>();
    weapons = world.FindObjectOfType<PlayerWeapons>(true);
    ASSERT_TRUE(player && weapons);
  }
  // The bindings are cleared through a static call, not through the world, so they are not left to
  // the fixture's own destruction.
  void TearDown() override { TouchControls::ClearBindings(); }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Adding a half rounds to the nearest frame; plain truncation could lose one when the float
  // quotient lands just under a whole number. 9.95 s gives 597 frames and 0.2 s gives 12.
  void Run(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }
  // Null stands for a missing object as well as for one without the component, so callers assert
  // on the result before using it.
  template <class T>
  T* Placed(const char* name) {
    GameObject* g = world.Find(name);
    return g ? g->GetComponent<T>() : nullptr;
  }
  // Without a HUD or its label this yields an empty string, so a comparison with "+60" fails as an
  // ordinary expectation instead of dereferencing null.
  std::string PanelCount() {
    SimpleHUD* hud = SimpleHUD::Instance.get();
    return hud && hud->pickUpMessageCount ? hud->pickUpMessageCount->text : "";
  }

  // These references can be bound here because `game` belongs to the base class, which is
  // constructed before the members of this one.
  World& world = game.world();
  EngineServices& services = game.services();
  FPSPlayer* player = nullptr;
  PlayerWeapons* weapons = nullptr;
};

TEST_F(Pickups, AmmunitionAtBelowAndAboveTheMaximum) {
  WeaponBehavior* w = weapons->CurrentWeaponBehaviorComponent.get();
  ASSERT_NE(w, nullptr);
  struct Case {
    int ammo;
    int expect;
    bool taken;
  };
  const int max = w->maxAmmo;
  const Case cases[] = {
      {max - 100, max - 40, true},  // 60 a box
      {max - 10, max, true},        // up to the maximum
      {max, max, true},             // full: still taken, stays full
      {max + 5, max + 5, false},    // over the maximum: left lying
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ammo);
    GameObject* box =
        Resources::Instantiate(world, Resources::LoadTemplate("Pickups/Ammo"), nullptr, Vec3(0, 0.45f, 20));
    auto* pick = box->GetComponent<AmmoPickup>();
    Step();
    // Set after the step and right before the pick-up, so no frame can change the count in
    // between.
    w->ammo = c.ammo;
    EXPECT_EQ(pick->PickUpItem(), c.taken);
    EXPECT_EQ(w->ammo, c.expect);
    Step();
    EXPECT_EQ(world.FindObjectOfType<AmmoPickup>() != nullptr, true) << "the map's own box stays";
    if (c.taken) {
      // The panel shows the box's whole amount, not the gain: it reads +60 even from max - 10,
      // where only 10 rounds fit, and from max, where none do.
      EXPECT_EQ(PanelCount(), "+60");
    } else {
      EXPECT_TRUE(box->activeInHierarchy());
      world.DestroyImmediate(box);
    }
  }
}

TEST_F(Pickups, GrenadesAddTheirAmountToThePickedCountAndTheStock) {
  auto* pick = Placed<AmmoPickup>("GrenadePickup");
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(pick->weaponNumber, AmmoPickup::kGrenades);
  WeaponBehavior* g = weapons->WeaponAt(PlayerWeapons::kGrenadeSlot);
  ChangeControlMotion* ccm = ChangeControlMotion::Instance.get();
  ASSERT_TRUE(g && ccm);
  // Both counters are read beforehand because the test checks the increase, whatever stock the
  // player starts with.
  const int stock = g->ammo, picked = ccm->pickGrendaNum;
  // Even with the weapon in hand full.
  weapons->CurrentWeaponBehaviorComponent->ammo = weapons->CurrentWeaponBehaviorComponent->maxAmmo;
  EXPECT_TRUE(pick->PickUpItem());
  EXPECT_EQ(g->ammo, stock + pick->ammoToAdd);
  EXPECT_EQ(ccm->pickGrendaNum, picked + pick->ammoToAdd);
  EXPECT_EQ(PanelCount(), "+" + std::to_string(pick->ammoToAdd));
}

TEST_F(Pickups, HealthAtFullHealthIsTakenAndOverTheMaximumIsLeft) {
  auto* pick = Placed<HealthPickup>("HealthPickup");
  ASSERT_NE(pick, nullptr);
  player->hitPoints = player->maximumHitPoints;
  EXPECT_TRUE(pick->PickUpItem());
  EXPECT_FLOAT_EQ(player->hitPoints, player->maximumHitPoints) << "never healed past the maximum";
  EXPECT_EQ(PanelCount(), "+50");
  Step();
  // The lookup is by name, so this also relies on the map holding a single object called
  // HealthPickup.
  EXPECT_EQ(world.Find("HealthPickup"), nullptr);

  GameObject* kit =
      Resources::Instantiate(world, Resources::LoadTemplate("Pickups/Health"), nullptr, Vec3(0, 0.4f, 20));
  Step();
  player->hitPoints = player->maximumHitPoints + 20;  // an over-full bonus
  EXPECT_FALSE(kit->GetComponent<HealthPickup>()->PickUpItem());
  // The same kit is tried again, which shows that a refusal leaves it usable: 30 + 50 gives 80.
  player->hitPoints = 30;
  EXPECT_TRUE(kit->GetComponent<HealthPickup>()->PickUpItem());
  EXPECT_FLOAT_EQ(player->hitPoints, 80.f);
}

TEST_F(Pickups, TwoCollidersOfThePlayerInOneFrameTakeItOnce) {
  auto* pick = Placed<AmmoPickup>("AmmoPickup");
  ASSERT_NE(pick, nullptr);
  WeaponBehavior* w = weapons->CurrentWeaponBehaviorComponent.get();
  w->ammo = 0;
  Collider* body = player->gameObject()->GetComponentInChildren<Collider>(true);
  ASSERT_NE(body, nullptr);
  GameObject* feet = world.CreateObject("Feet");
  // Parenting the second collider under the player is what makes it count as his, although it sits
  // on an object of its own.
  feet->transform()->SetParent(player->transform(), false);
  Collider* second = feet->AddComponent<SphereCollider>();
  // No step separates the two calls, so the second arrives before the frame can end. Starting from
  // 0 rounds, a double pick-up would show as twice `ammoToAdd`.
  pick->OnTriggerEnter(*body);
  pick->OnTriggerEnter(*second);
  EXPECT_EQ(w->ammo, pick->ammoToAdd);
  // Something else touching it takes nothing.
  GameObject* other = world.CreateObject("Crate");
  auto* c = other->AddComponent<BoxCollider>();
  // A new box is needed, since the first has already been taken and would give nothing to anyone.
  GameObject* box = Resources::Instantiate(world, Resources::LoadTemplate("Pickups/Ammo"), nullptr, Vec3(0, 0.45f, 20));
  Step();
  box->GetComponent<AmmoPickup>()->OnTriggerEnter(*c);
  EXPECT_EQ(w->ammo, pick->ammoToAdd);
}

TEST_F(Pickups, ADropWithATenSecondStayGoesInTheFirstFrameAfterIt) {
  GameObject* box = Resources::Instantiate(world, Resources::LoadTemplate("Pickups/Ammo"), nullptr, Vec3(0, 0.45f, 20));
  // The Ref turns false once the object is destroyed, so it can be tested afterwards where the raw
  // pointer could not.
  Ref<GameObject> ref(box);
  box->GetComponent<IPickupDrop>()->DestroyWeapon(10.f);
  // Ten seconds are 600 frames: the box must still exist after 597 and be gone by 603.
  Run(9.95f);
  EXPECT_TRUE(ref);
  Step(6);
  EXPECT_FALSE(ref);
}

TEST_F(Pickups, RandomPickupsRollEvery45Seconds) {
  GameObject* g = world.CreateObject("Random");
  auto* random = g->AddComponent<RanomPickUp>();
  GameObject* always = world.CreateObject("Always");
  GameObject* never = world.CreateObject("Never");
  GameObject* half = world.CreateObject("Half");
  // Each entry pairs a chance in percent with the object it shows; 100 and -1 pin the two certain
  // outcomes.
  random->pickUpList = {{100, always}, {-1, never}, {50, half}};
  Step();
  EXPECT_EQ(random->rolls(), 1);
  // The first roll came with the first frame. This reaches frame 2695, short of the 2700 that make
  // 45 s, and the next 0.2 s reach 2707.
  Run(44.9f);
  EXPECT_EQ(random->rolls(), 1);
  Run(0.2f);
  EXPECT_EQ(random->rolls(), 2);
  int shown = 0;
  for (int i = 0; i < 200; ++i) {
    // Rolling directly avoids waiting out the cycle. At 50 percent about 100 of 200 rolls show
    // `half`, with a standard deviation near 7, so the limits of 70 and 130 lie some four
    // deviations out.
    random->Roll();
    EXPECT_TRUE(always->activeSelf());
    EXPECT_FALSE(never->activeSelf());
    shown += half->activeSelf();
  }
  EXPECT_GT(shown, 70);
  EXPECT_LT(shown, 130);
}

}  // namespace

namespace {

TEST_F(Pickups, AnythingEnteringTheEdgeClimbTriggerSwitchesOnItsTarget) {
  GameObject* ledge = world.CreateObject("Ledge");
  auto* box = ledge->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // Switched off first, so that finding it enabled can only be the trigger's doing. A crate sets
  // it off, whereas the pickups ignore one.
  box->SetEnabled(false);
  GameObject* g = world.CreateObject("EdgeTrigger");
  auto* trigger = g->AddComponent<EdgeClimbTriggerActivate>();
  trigger->triggerToActivate = box;
  GameObject* crate = world.CreateObject("Crate");
  auto* c = crate->AddComponent<BoxCollider>();
  trigger->OnTriggerEnter(*c);
  EXPECT_TRUE(box->enabled());
}

}  // namespace
