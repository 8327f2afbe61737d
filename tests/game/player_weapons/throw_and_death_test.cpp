// The offhand grenade (pull, throw, back to the weapon before), the drop at
// death and the refill at revival.
#include <filesystem>
#include <fstream>

#include "WeaponsFixture.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/physics/PhysicsComponents.h"

namespace pw_test {
namespace {

// Starts each test settled with the rifle out, so that the weapon to return to after a throw is
// not the pistol, which is also the fallback. A failed ASSERT in SetUp keeps the test body from
// running.
class ThrowTest : public WeaponsTest {
 protected:
  void SetUp() override {
    ArchiveData::GetInstance().SetFirstWeaponIndex(kRifle);
    BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
    ASSERT_EQ(pw->currentWeapon, kRifle);
  }
  // Presses the grenade button and lets the throw start.
  void PressGrenade() {
    // The hold stays set after this step, as with a finger left on the button. The throw itself
    // clears it on release, which the first test checks.
    input->grenadeHold = true;
    w.Step(kDt);
  }
  // The fire button comes up with the grenade button still held: the release.
  void Release() {
    // fireUp is true for exactly one step, because it stands for the moment of letting go and not
    // for a state.
    input->fireUp = true;
    w.Step(kDt);
    input->fireUp = false;
  }
};

TEST_F(ThrowTest, PullThrowAndBackToThePreviousWeapon) {
  PressGrenade();
  EXPECT_TRUE(pw->offhandThrowActive);
  EXPECT_TRUE(pw->pullGrenadeState);
  EXPECT_FALSE(pw->grenadeThrownState);
  EXPECT_EQ(pw->prevWepToGrenIndex, kRifle);
  EXPECT_FALSE(SwitchSoundPlayed()) << "an offhand throw draws without the switch sound";

  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kGrenade; }));
  // 0.9 s outlasts the 0.87 s switch window, so the grenade is fully out and held. Pulling costs
  // nothing: the store still has 2, and the count falls to 1 on release.
  Run(0.9f);  // the switch window passes while the pull is held
  EXPECT_TRUE(weapons[kGrenade]->pullAnimState) << "the grenade is being pulled";
  EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), 2);

  Release();
  EXPECT_FALSE(pw->pullGrenadeState);
  EXPECT_FALSE(input->grenadeHold);
  EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), 1) << "one grenade spent";

  // The way back is a switch whose start is set half a second into the past. Of the 0.87 s window
  // about 0.37 s is then left when the rifle is out again.
  ASSERT_TRUE(RunUntil(2.f, [&] { return pw->currentWeapon == kRifle; }));
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_FALSE(pw->pullGrenadeState);
  EXPECT_FALSE(pw->grenadeThrownState);
  EXPECT_EQ(weapons[kGrenade]->ammo, 1);
  EXPECT_EQ(ActiveSlots(), std::vector<int>{kRifle});
  // Drawn back half a second sooner, and ready in 0.6 x 0.4 s.
  EXPECT_NEAR(pw->switchTime, Time::time() - 0.5f, 1.5f * kDt);
  EXPECT_NEAR(weapons[kRifle]->readyTimeAmt, 0.24f, 1e-5f);
  EXPECT_FALSE(weapons[kRifle]->isOffhandThrow);
}

TEST_F(ThrowTest, TheLastGrenadeStillBringsThePreviousWeaponBack) {
  ArchiveData::GetInstance().SetGrenadeNum(1);
  // Changing the store does not reach the weapon by itself; the refresh copies the new count into
  // its ammo.
  pw->RefreshWeaponOwn(0);
  ASSERT_EQ(weapons[kGrenade]->ammo, 1);
  PressGrenade();
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kGrenade; }));
  Run(0.9f);
  Release();
  ASSERT_TRUE(RunUntil(2.f, [&] { return pw->currentWeapon == kRifle; }));
  // The extra time lets a late hide by the empty grenade show itself. If its hideWeapon flag
  // outlived the throw, the rifle would be current but hidden, and later switches would be
  // refused.
  Run(0.2f);
  EXPECT_EQ(weapons[kGrenade]->ammo, 0);
  EXPECT_FALSE(walker->hideWeapon) << "the empty grenade's hide goes with it";
  EXPECT_TRUE(objs[kRifle]->activeSelf());
  // No grenade left: the button does nothing.
  input->grenadeHold = true;
  Run(0.5f);
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_EQ(pw->currentWeapon, kRifle);
}

TEST_F(ThrowTest, NoThrowStartsWhileASwitchRuns) {
  pw->SelectWeapon(kPistol);
  // The button is held from here on without a new press. At 0.5 s the switch window is still open
  // and nothing starts; once it closes at 0.87 s the same hold begins the throw, and the pistol,
  // not the rifle, is the weapon to return to.
  input->grenadeHold = true;
  Run(0.5f);
  EXPECT_FALSE(pw->offhandThrowActive);
  ASSERT_TRUE(RunUntil(1.f, [&] { return pw->offhandThrowActive; })) << "once it is over the throw starts";
  EXPECT_EQ(pw->prevWepToGrenIndex, kPistol);
}

TEST_F(ThrowTest, NoThrowWithoutGrenades) {
  // The store still holds 2 grenades, so it is the weapon's own ammo that decides whether a throw
  // may start.
  weapons[kGrenade]->ammo = 0;
  input->grenadeHold = true;
  Run(0.5f);
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_FALSE(pw->pullGrenadeState);
  EXPECT_EQ(pw->currentWeapon, kRifle);
}

TEST_F(ThrowTest, AThrowThatCannotDrawTheGrenadeLeavesNothingPending) {
  // The ammo would allow a throw, but drawing an unowned grenade is refused. Both throw flags must
  // then be cleared: a pending pull refuses every SelectWeapon, so a flag left behind would lock
  // the player to the current weapon.
  weapons[kGrenade]->haveWeapon = false;  // ammunition without ownership
  PressGrenade();
  EXPECT_FALSE(pw->offhandThrowActive);
  EXPECT_FALSE(pw->pullGrenadeState);
  input->grenadeHold = false;
  manager->weapons[4].owned = true;
  pw->RefreshWeaponOwn(0);
  EXPECT_TRUE(pw->SelectWeapon(kShotgun)) << "later draws are not refused";
}

// ---- death and revival ----

class DeathTest : public WeaponsTest {
 protected:
  void SetUp() override {
    // A small content root with the dropped copy's template.
    dir = std::filesystem::temp_directory_path() / ("pw_drop_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes that run at the same time from
    // deleting or overwriting each other's template.
    std::filesystem::create_directories(dir / "templates" / "Drops");
    // The stream is a temporary, so it is closed at the end of this statement and the template is
    // complete on disk before anything loads it.
    std::ofstream(dir / "templates" / "Drops" / "RifleDrop.json")
        << R"({"name": "RifleDrop", "components": [{"type": "Rigidbody", "mass": 2},
              {"type": "BoxCollider", "size": [0.1, 0.1, 0.6]}]})";
    // SetUp runs for each test but the component registry is global, so the flag limits the
    // registration to once per process.
    static bool registered = false;
    if (!registered) {
      eng::RegisterPhysicsComponents(ComponentRegistry::Global());
      registered = true;
    }
    ArchiveData::GetInstance().SetFirstWeaponIndex(kRifle);
    BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
    // The root is changed after the world is built, and the cache is then cleared so that nothing
    // looked up under the earlier root hides the template. The drop's path leaves out the
    // templates folder and the .json ending.
    Content::SetRoot(dir.string());
    Resources::ClearCache();
    weapons[kRifle]->weaponDropObj = "Drops/RifleDrop";
    ASSERT_EQ(pw->currentWeapon, kRifle);
  }
  void TearDown() override {
    // The root and the cache are global and would carry over into later tests, so both are reset
    // before the folder is deleted.
    Content::SetRoot("");
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
  }
  // Counts copies that are still alive. An object queued for destruction can remain in the world's
  // list for a while, and counting it would make the copy seem to last longer than 1 s.
  int Drops() const {
    int n = 0;
    for (const auto& o : w.objects())
      if (o->name == "RifleDrop" && !o->destroyQueued()) ++n;
    return n;
  }
  std::filesystem::path dir;
};

TEST_F(DeathTest, DyingDropsOneCopyThatVanishesAndEmptiesTheHands) {
  weapons[kRifle]->ammo = 3;
  player->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  w.Step(kDt);
  const float dropped = Time::time();
  EXPECT_TRUE(pw->deadDropped);
  EXPECT_EQ(Drops(), 1);
  EXPECT_TRUE(weapons[kRifle]->droppable);
  EXPECT_TRUE(weapons[kRifle]->haveWeapon) << "dropping does not lose the weapon";
  w.Step(kDt);
  GameObject* copy = nullptr;
  for (const auto& o : w.objects())
    if (o->name == "RifleDrop") copy = o.get();
  ASSERT_NE(copy, nullptr);
  const Vec3 forward = playerObj->transform()->forward();
  // The dot product measures the speed along the player's forward direction, so a copy that merely
  // falls or flies sideways fails. The spin has no expected axis, so its length is enough.
  EXPECT_GT(glm::dot(copy->GetComponent<Rigidbody>()->velocity(), forward), 0.5f) << "thrown ahead";
  EXPECT_GT(glm::length(copy->GetComponent<Rigidbody>()->angularVelocity()), 0.5f) << "and tumbling";
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kHands; }));
  EXPECT_EQ(ActiveSlots(), std::vector<int>{kHands});
  EXPECT_EQ(Drops(), 1);
  ASSERT_TRUE(RunUntil(1.f, [&] { return Drops() == 0; }));
  EXPECT_NEAR(Time::time() - dropped, 1.f, 1.5f * kDt) << "gone after 1 s";
  // A further second with empty hands would reveal a drop repeated in later steps, which
  // deadDropped is there to prevent.
  Run(1.f);
  EXPECT_EQ(Drops(), 0) << "dropped once only";
}

TEST_F(DeathTest, RevivalRefillsEveryWeaponAndDrawsTheEquippedOne) {
  weapons[kRifle]->ammo = 3;
  weapons[kRifle]->bulletsLeft = 1;
  weapons[kPistol]->ammo = 0;
  // The store is set to 1 while the weapon still carries 2. After the revival the ammo must be 1,
  // which rules out both an untouched count and a refill to the maximum.
  ArchiveData::GetInstance().SetGrenadeNum(1);
  player->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  ASSERT_TRUE(RunUntil(1.f, [&] { return pw->currentWeapon == kHands; }));
  player->RevivePlayer();
  // The flag and the ammunition are checked without a step, since RevivePlayer does this work
  // inside the call. Drawing the rifle takes longer and is waited for.
  EXPECT_FALSE(pw->deadDropped);
  EXPECT_EQ(weapons[kRifle]->ammo, weapons[kRifle]->maxAmmo);
  EXPECT_EQ(weapons[kRifle]->bulletsLeft, 30);
  EXPECT_EQ(weapons[kPistol]->ammo, weapons[kPistol]->maxAmmo);
  EXPECT_EQ(weapons[kGrenade]->ammo, 1) << "grenades are counted in the store, not refilled";
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kRifle; }));
  EXPECT_EQ(ActiveSlots(), std::vector<int>{kRifle});

  // A second death drops again, once.
  Run(1.f);
  // The second before this death is long enough for the first copy to vanish, so the one copy
  // counted afterwards is new. It also shows that the revival cleared deadDropped.
  player->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  w.Step(kDt);
  EXPECT_EQ(Drops(), 1);
}

TEST_F(DeathTest, RevivalWithAnUnownedEquippedWeaponDrawsWeaponOne) {
  player->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  ASSERT_TRUE(RunUntil(1.f, [&] { return pw->currentWeapon == kHands; }));
  // The index changes after the death, so the revival has to read the store again and cannot reuse
  // the choice made at the start.
  ArchiveData::GetInstance().SetFirstWeaponIndex(kShotgun);  // not owned
  player->RevivePlayer();
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kPistol; }));
}

TEST_F(DeathTest, DyingDuringAGrenadePullStillEmptiesTheHandsAndRevivalDraws) {
  input->grenadeHold = true;
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kGrenade; }));
  Run(0.9f);
  // The pull must really be pending at the moment of death. That state refuses ordinary draws, so
  // the empty hands can come out only if dying ends the throw first.
  ASSERT_TRUE(pw->pullGrenadeState);
  player->ApplyDamage(500, -1, nullptr, false, KillType::ShotGun);
  ASSERT_TRUE(RunUntil(1.f, [&] { return pw->currentWeapon == kHands; }));
  EXPECT_FALSE(pw->pullGrenadeState);
  EXPECT_FALSE(pw->offhandThrowActive);
  // The button is let go before the revival, so that a hold does not start another throw with the
  // grenades that are left.
  input->grenadeHold = false;
  player->RevivePlayer();
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kRifle; }));
}

TEST_F(DeathTest, DroppingWhileAliveFallsBackToTheBackupWeapon) {
  // Only the rifle counts: no counted weapon left after it goes.
  for (int s : {kKnife, kGrenade}) weapons[static_cast<size_t>(s)]->addsToTotalWeaps = false;
  weapons[kRifle]->addsToTotalWeaps = false;
  pw->DropWeapon(kRifle);
  EXPECT_EQ(Drops(), 1);
  ASSERT_TRUE(RunUntil(0.5f, [&] { return pw->currentWeapon == kPistol; }));

  // Not owned: nothing at all.
  pw->DropWeapon(kShotgun);
  // The single copy is still the rifle's, which is younger than its 1 s lifetime here, so a drop
  // of the unowned shotgun would raise the count to 2.
  w.Step(kDt);
  EXPECT_EQ(Drops(), 1);
}

}  // namespace
}  // namespace pw_test
