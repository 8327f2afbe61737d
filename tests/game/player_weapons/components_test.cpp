// The display spinner, and the inventory as a template sets it up.
#include <filesystem>
#include <fstream>

#include "WeaponsFixture.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/RotateWeapon.h"

namespace pw_test {
namespace {

// One step, 0.017 s, is too early for the spin to start, while eight steps, 0.13 s, are enough.
// From then on the body is held in x, z and rotation, and the component turns the transform
// itself.
TEST(RotateWeaponTest, PinsTheBodyAfterAMomentThenTurnsAboutTheVertical) {
  World w{WorldOptions{kDt, true}};
  PhysicsWorld::Get(w);
  GameObject* g = w.CreateObject("Display");
  auto* body = g->AddComponent<Rigidbody>();
  g->AddComponent<BoxCollider>();
  auto* spin = g->AddComponent<RotateWeapon>();
  spin->speed = 90;
  w.Step(kDt);
  EXPECT_FALSE(spin->startRo);
  EXPECT_EQ(body->constraints, kFreezeNone);
  for (int i = 0; i < 7; ++i) w.Step(kDt);
  ASSERT_TRUE(spin->startRo);
  EXPECT_EQ(body->constraints, kFreezePositionX | kFreezePositionZ | kFreezeRotation) << "free to settle vertically";
  // Time is compared as a difference, because the spin began at some step inside the loop above.
  const float t0 = spin->time;
  for (int i = 0; i < 30; ++i) w.Step(kDt);
  EXPECT_NEAR(spin->time - t0, 0.5f, 1e-4f);
  // A pure turn about the vertical axis, near speed x time.
  const Vec3 axisUp = g->transform()->localRotation * Vec3(0, 1, 0);
  EXPECT_NEAR(axisUp.y, 1.f, 1e-5f);
  const float yaw = QuatToEuler(g->transform()->localRotation).y;
  // Both angles are brought into 0 to 360 first, as the yaw may come back negative. At 90 degrees
  // a second one frame turns 1.5 degrees, so the tolerance of 1 is less than a frame.
  EXPECT_NEAR(std::fmod(yaw + 360.f, 360.f), std::fmod(spin->time * 90.f, 360.f), 1.f);
}

// There is no rigidbody and no physics lookup here, so starting and turning must not depend on
// either. Twenty steps, 0.33 s, are well past the delay.
TEST(RotateWeaponTest, SpinsWithoutABodyToo) {
  World w{WorldOptions{kDt, true}};
  GameObject* g = w.CreateObject("Display");
  auto* spin = g->AddComponent<RotateWeapon>();
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  EXPECT_TRUE(spin->startRo);
  EXPECT_GT(spin->time, 0.f);
}

// Points the content root at a temporary folder for each test, so templates written there are the
// ones that get loaded.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("pw_tpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    Content::SetRoot(dir.string());
    Resources::ClearCache();
    // The registry is global while SetUp runs for each test, so the static flag limits
    // registration to once per process.
    static bool registered = false;
    if (!registered) {
      ComponentRegistry& r = ComponentRegistry::Global();
      RegisterWeaponBehaviorComponents(r);
      RegisterPlayerWeaponsComponents(r);
      registered = true;
    }
  }
  void TearDown() override {
    Content::SetRoot("");
    // Templates cached from the temporary folder must not be handed to later tests that use
    // another root.
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// The paths in the JSON are relative to the object that holds the component, so "Pivot/Gun" must
// lead to the child of this very instance, which the pointer comparisons check. The gun may stand
// in both lists.
TEST_F(TemplateTest, TemplateSetsTheWeaponListsAndTuning) {
  std::ofstream(dir / "templates" / "Weapons.json") << R"({
    "name": "Weapons",
    "components": [{"type": "PlayerWeapons", "firstWeapon": 2, "backupWeapon": 2, "maxWeapons": 6,
                    "weaponOrder": ["Pivot/Hands", "Pivot/Gun"], "grenadeOrder": ["Pivot/Gun"],
                    "sunLightObj": "Pivot", "shellParentTime": 0.7}],
    "children": [{"name": "Pivot", "components": [{"type": "WeaponPivot", "animOffsetSpeed": 4}],
                  "children": [{"name": "Hands", "components": [{"type": "WeaponBehavior", "unarmed": true}]},
                               {"name": "Gun", "components": [{"type": "WeaponBehavior"},
                                                              {"type": "RotateWeapon", "speed": 45}]}]}]
  })";
  World w{WorldOptions{kDt, true}};
  // The world is never stepped, so the values are read before any frame could change them.
  GameObject* g = Resources::Instantiate(w, Resources::LoadTemplate("Weapons"));
  ASSERT_NE(g, nullptr);
  auto* pw = g->GetComponent<PlayerWeapons>();
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(pw->firstWeapon, 2);
  EXPECT_EQ(pw->backupWeapon, 2);
  EXPECT_EQ(pw->maxWeapons, 6);
  EXPECT_FLOAT_EQ(pw->shellParentTime, 0.7f);
  ASSERT_EQ(pw->weaponOrder.size(), 2u);
  EXPECT_EQ(pw->weaponOrder[1].get(), g->transform()->Find("Pivot/Gun")->gameObject());
  ASSERT_EQ(pw->grenadeOrder.size(), 1u);
  EXPECT_EQ(pw->sunLightObj.get(), g->transform()->Find("Pivot"));
  EXPECT_FLOAT_EQ(g->transform()->Find("Pivot")->GetComponent<WeaponPivot>()->animOffsetSpeed, 4.f);
  EXPECT_FLOAT_EQ(g->transform()->Find("Pivot/Gun")->GetComponent<RotateWeapon>()->speed, 45.f);
}

}  // namespace
}  // namespace pw_test
