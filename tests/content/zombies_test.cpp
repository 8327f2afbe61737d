// The zombie templates as a match spawns them: each loads cleanly with the
// game's components, is hit through blocky limb locations with one head that
// hurts most, and dies through its own path (ragdoll or blast) once killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/LocationDamage.h"
#include "game/combat/ZombieExplosion.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/run/EngineBoot.h"

using namespace eng;
using namespace outbreak;

namespace {

// Runs two parameterised checks on each listed template, plus one comparison of boss and ordinary
// hit points. The fixture puts a fresh zombie into its own world with physics and navigation,
// steps it once and demands a quiet log before a test body starts. The lethal test then hits that
// zombie and follows whichever death its AI selects. The comparison works without the fixture and
// reuses both path lists.
const char* const kOrdinary[] = {"Zombies/Zombie1", "Zombies/Zombie2", "Zombies/Zombie3",       "Zombies/Zombie4",
                                 "Zombies/Zombie5", "Zombies/Zombie6", "Zombies/ZombieExploder"};
const char* const kBosses[] = {"Zombies/Boss1", "Zombies/Boss2"};

class ZombieTemplate : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    world.AddOwnedSystem(std::make_unique<PhysicsWorld>());
    world.AddOwnedSystem(std::make_unique<NavigationSystem>());
    zombie = Resources::Instantiate(world, Resources::LoadTemplate(GetParam()));
    // A fatal failure here makes gtest skip the test body, so the tests may use zombie without a
    // null check.
    ASSERT_NE(zombie, nullptr) << GetParam();
    world.Step(1 / 60.f);
    ExpectQuietLog("loading");
  }

  // Adds one non-fatal failure per line that isn't Info, then empties the capture so a later call
  // blames only what was logged since.
  void ExpectQuietLog(const char* when) {
    for (const LogLine& l : log.lines())
      if (l.level != LogLevel::Info) ADD_FAILURE() << GetParam() << " logged while " << when << ": " << l.text;
    log.Clear();
  }

  // Declared before world, so it is built first and destroyed last, and the world's whole life
  // falls inside the capture.
  LogCapture log;
  World world;
  GameObject* zombie = nullptr;
};

TEST_P(ZombieTemplate, HasLimbHitLocationsWithOneHeadHurtingMost) {
  std::vector<LocationDamage*> parts = zombie->GetComponentsInChildren<LocationDamage>(true);
  EXPECT_GE(parts.size(), 6u);
  int heads = 0;
  // With no head found headMult stays 0, so the comparison below fails along with the count.
  float headMult = 0, otherMax = 0;
  for (LocationDamage* p : parts) {
    EXPECT_EQ(p->gameObject()->layer, 13) << p->gameObject()->path();
    EXPECT_NE(p->GetComponent<Collider>(), nullptr) << p->gameObject()->path();
    EXPECT_TRUE(p->AIComponent) << p->gameObject()->path();
    if (p->headShot) {
      ++heads;
      headMult = p->damageMultiplier;
    } else {
      otherMax = std::max(otherMax, p->damageMultiplier);
    }
  }
  EXPECT_EQ(heads, 1);
  EXPECT_GT(headMult, otherMax);
  auto* dmg = zombie->GetComponent<CharacterDamage>();
  ASSERT_NE(dmg, nullptr);
  EXPECT_TRUE(dmg->hpState) << "no Health Canvas";
  EXPECT_TRUE(dmg->sliderHp) << "no fill image \"Value\" in the Health Canvas";
  EXPECT_TRUE(dmg->teamState) << "no State Canvas";
}

TEST_P(ZombieTemplate, LethalDamageRunsTheDeathPathAndUnregisters) {
  auto* dmg = zombie->GetComponent<CharacterDamage>();
  auto* ai = zombie->GetComponent<AI>();
  ASSERT_NE(dmg, nullptr);
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(NPCRegistry::instance, nullptr);
  ASSERT_TRUE(NPCRegistry::instance->Contains(ai));
  std::vector<Rigidbody*> limbs;
  // The root's own body is left out: only the limbs are expected to switch from kinematic to
  // simulated.
  for (Rigidbody* rb : zombie->GetComponentsInChildren<Rigidbody>(true))
    if (rb->gameObject() != zombie) limbs.push_back(rb);
  ASSERT_GE(limbs.size(), 6u);
  for (Rigidbody* rb : limbs) EXPECT_TRUE(rb->isKinematic) << "alive, yet limp: " << rb->gameObject()->path();
  Transform* chest = zombie->transform()->Find("Chest");
  ASSERT_NE(chest, nullptr);
  // Taken before the hit, as the height the fall is measured against.
  float chestY = chest->position().y;

  // One point more than is left, so 100 hit points would take 101.
  dmg->ApplyDamage(dmg->hitPoints + 1, Vec3(0, 0, 1), Vec3(0, 1, -3), nullptr, true, false);
  EXPECT_LE(dmg->hitPoints, 0);
  // No step has run since the hit, so ApplyDamage itself must have taken the AI out of the
  // registry.
  EXPECT_FALSE(NPCRegistry::instance->Contains(ai));

  auto* boom = zombie->GetComponent<ZombieExplosion>();
  if (ai->needBlast) {
    ASSERT_NE(boom, nullptr);
    // Waits at most 120 steps, or 2 s, and stops at the step that detonates.
    for (int i = 0; i < 120 && !boom->detonated; ++i) world.Step(1 / 60.f);
    EXPECT_TRUE(boom->detonated);
  } else {
    EXPECT_EQ(boom, nullptr);
    // Half a second of simulation, in which the chest must drop by more than 0.1.
    for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
    for (Rigidbody* rb : limbs) EXPECT_FALSE(rb->isKinematic) << "still stiff: " << rb->gameObject()->path();
    EXPECT_LT(chest->position().y, chestY - 0.1f) << "the ragdoll does not fall";
  }
  ExpectQuietLog("dying");
}

// "Zombies/Zombie1" -> "Zombie1"
std::string TemplateName(const ::testing::TestParamInfo<const char*>& info) {
  std::string p = info.param;
  // Test names can't hold a slash. For a path without one, rfind gives npos, and adding 1 wraps to
  // 0, which keeps the whole string.
  return p.substr(p.rfind('/') + 1);
}
INSTANTIATE_TEST_SUITE_P(Ordinary, ZombieTemplate, ::testing::ValuesIn(kOrdinary), TemplateName);
INSTANTIATE_TEST_SUITE_P(Bosses, ZombieTemplate, ::testing::ValuesIn(kBosses), TemplateName);

// Reads the value from a throwaway world that is never stepped. A missing object or component
// yields 0, so a boss that fails to load also fails the comparison.
float HitPointsOf(const char* path) {
  World world;
  GameObject* g = Resources::Instantiate(world, Resources::LoadTemplate(path));
  auto* d = g ? g->GetComponent<CharacterDamage>() : nullptr;
  return d ? d->hitPoints : 0;
}

TEST(ZombieBosses, OutlastEveryOrdinaryKind) {
  // A plain TEST gets no fixture SetUp, so it must do its own registration to work when run alone.
  RegisterAllComponents();
  Content::SetRoot("");
  float toughest = 0;
  for (const char* p : kOrdinary) toughest = std::max(toughest, HitPointsOf(p));
  // If no ordinary kind gave hit points, the bosses would be compared with 0 and prove nothing.
  ASSERT_GT(toughest, 0);
  for (const char* b : kBosses) EXPECT_GT(HitPointsOf(b), toughest) << b;
}

}  // namespace
