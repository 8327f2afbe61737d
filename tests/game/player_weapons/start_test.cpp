// The match start: which weapons the player owns and with what ammunition,
// the weapon lent for one match, and the first weapon drawn.
#include "WeaponsFixture.h"
#include "engine/log/Log.h"

namespace pw_test {
namespace {

// One row per archive value: equipped is what the archive stores, drawn is the slot expected in
// hand afterwards.
struct FirstDrawCase {
  const char* name;
  int equipped;  // the archive's first weapon
  bool rifleOwned;
  int drawn;
};

class FirstDrawTest : public WeaponsTest, public ::testing::WithParamInterface<FirstDrawCase> {};

TEST_P(FirstDrawTest, FirstWeaponIsTheEquippedOneWhenOwnedElseWeaponOne) {
  const FirstDrawCase& c = GetParam();
  // Set before Build, and so before the first step, when the inventory makes its choice.
  ArchiveData::GetInstance().SetFirstWeaponIndex(c.equipped);
  Build([&](std::vector<WeaponItem>& r) { r[3].owned = c.rifleOwned; });
  Run(0.1f);
  EXPECT_EQ(pw->currentWeapon, c.drawn);
  EXPECT_EQ(ActiveSlots(), std::vector<int>{c.drawn}) << "only the drawn weapon is out";
  EXPECT_EQ(pw->CurrentWeaponBehaviorComponent.get(), weapons[static_cast<size_t>(c.drawn)]);
}

// The slots run from 0 to 5, so 99 and -3 match no weapon. Index 0 is a real slot but holds the
// empty hands, so it falls back to slot 1 just as an unowned rifle does.
INSTANTIATE_TEST_SUITE_P(Cases, FirstDrawTest,
                         ::testing::Values(FirstDrawCase{"EquippedAndOwned", kRifle, true, kRifle},
                                           FirstDrawCase{"EquippedNotOwned", kRifle, false, kPistol},
                                           FirstDrawCase{"DamagedIndexBeyondTheSet", 99, true, kPistol},
                                           FirstDrawCase{"NegativeIndex", -3, true, kPistol},
                                           FirstDrawCase{"EmptyHandsAreNoEquipment", kHands, true, kPistol}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, FirstDrawWiresEveryReferenceAndIsInstantAndSilent) {
  ArchiveData::GetInstance().SetFirstWeaponIndex(kRifle);
  Build([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  // Recording starts with the very first step, since the draw triggers fire at the start and their
  // states last only 0.05 s.
  RunRecording(0.1f);
  WeaponBehavior* rifle = weapons[kRifle];
  // The fixture never assigns these numbers; the inventory derives them from each weapon's place
  // in weaponOrder.
  for (size_t i = 0; i < weapons.size(); ++i) EXPECT_EQ(weapons[i]->weaponNumber, static_cast<int>(i));
  EXPECT_EQ(pw->grenadeWeapon, kGrenade);
  EXPECT_EQ(pw->GrenadeWeaponBehaviorComponent.get(), weapons[kGrenade]);
  EXPECT_EQ(aim->gun.get(), objs[kRifle]->transform());
  EXPECT_EQ(aim->gunObj.get(), objs[kRifle]);
  EXPECT_EQ(aim->WeaponBehaviorComponent.get(), rifle);
  EXPECT_EQ(player->WeaponBehaviorComponent.get(), rifle);
  EXPECT_EQ(cameraControl->gun.get(), objs[kRifle]);
  EXPECT_EQ(player->arsenal.get(), static_cast<IPlayerArsenal*>(pw)) << "revival refills through the inventory";
  EXPECT_TRUE(zoomButton->activeSelf()) << "the rifle zooms";

  // An instant draw shows IdleForward, while a normal switch shows SwitchReverse on the new weapon
  // and CamSwitch on the camera. Checking all three tells the two paths apart.
  EXPECT_TRUE(rec.Saw(AnimOf(kRifle), "IdleForward"));
  EXPECT_FALSE(rec.Saw(AnimOf(kRifle), "SwitchReverse"));
  EXPECT_FALSE(rec.Saw(cameraAnim, "CamSwitch"));
  EXPECT_FALSE(SwitchSoundPlayed());
  EXPECT_EQ(aim->switchMove, 0.f) << "no dip in the first 2 s";

  // The backup weapon (1) is kept at death and not counted.
  EXPECT_FALSE(weapons[kPistol]->droppable);
  EXPECT_FALSE(weapons[kPistol]->addsToTotalWeaps);
  // Owned and counted: knife, grenade (2 in the store), rifle.
  EXPECT_EQ(pw->totalWeapons, 3);
}

TEST_F(WeaponsTest, FirstDrawIsInstantEvenBeforeTheLevelClockIsFresh) {
  Build();
  // As in a new scene whose weapon objects have not woken yet: the weapons'
  // level clock still belongs to the last scene.
  WeaponBehavior::levelLoadTime = -100;
  // One step is enough to tell: a draw that trusted the clock would see a level 100 s old, far
  // past the 2 s grace, and would dip, play the sound and wait 0.2 s before the pistol appeared.
  RunRecording(kDt);
  EXPECT_EQ(pw->currentWeapon, kPistol);
  EXPECT_FALSE(SwitchSoundPlayed());
  EXPECT_EQ(aim->switchMove, 0.f);
  // The recorder still holds the first step's sample, so the IdleForward state is found whether it
  // was entered then or in these six steps.
  RunRecording(0.1f);
  EXPECT_TRUE(rec.Saw(AnimOf(kPistol), "IdleForward"));
}

TEST_F(WeaponsTest, ZoomControlFollowsTheDrawnWeapon) {
  ArchiveData::GetInstance().SetFirstWeaponIndex(kPistol);
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  EXPECT_FALSE(zoomButton->activeSelf()) << "the pistol does not zoom";
  // No step follows before the check: the control changes within the call itself, while the pistol
  // is still going down.
  pw->SelectWeapon(kRifle);
  EXPECT_TRUE(zoomButton->activeSelf());
}

TEST_F(WeaponsTest, TrialWeaponIsOwnedDrawnAndLastsOneMatch) {
  ArchiveData::GetInstance().SetPlayerTryWeaponName("Shotgun");
  Build();
  // A single step has to take the name from the archive, lend the weapon and draw it, although the
  // archive's first weapon is still the pistol.
  w.Step(kDt);
  EXPECT_EQ(ArchiveData::GetInstance().GetPlayerTryWeaponName(), "null") << "reset at once";
  // The name moves to the manager, which keeps it for the match after the archive has been reset.
  EXPECT_EQ(manager->tryWeaponName, "Shotgun");
  EXPECT_TRUE(weapons[kShotgun]->haveWeapon);
  EXPECT_EQ(pw->currentWeapon, kShotgun);
  EXPECT_FALSE(manager->weapons[4].owned) << "lent, not given: the record stays unowned";
  EXPECT_EQ(weapons[kShotgun]->ammo, 40) << "the lent weapon brings its record's ammunition";
}

TEST_F(WeaponsTest, UnknownTrialNameLendsNothingAndStartsArmed) {
  // Created before the first step, because that is when the name is looked up and the warning is
  // written.
  LogCapture log;
  ArchiveData::GetInstance().SetPlayerTryWeaponName("Ray Gun");
  Build();
  w.Step(kDt);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Ray Gun"));
  EXPECT_EQ(pw->currentWeapon, kPistol);
  EXPECT_EQ(ArchiveData::GetInstance().GetPlayerTryWeaponName(), "null");
  EXPECT_EQ(manager->tryWeaponName, "null");
}

TEST_F(WeaponsTest, OwnershipComesFromTheRecordsAndNeverDrops) {
  BuildSettled([](std::vector<WeaponItem>& r) { r[3].owned = true; });
  EXPECT_TRUE(weapons[kPistol]->haveWeapon);
  EXPECT_TRUE(weapons[kKnife]->haveWeapon);
  EXPECT_TRUE(weapons[kRifle]->haveWeapon);
  EXPECT_FALSE(weapons[kShotgun]->haveWeapon);
  EXPECT_FALSE(weapons[kHands]->haveWeapon) << "drawing a weapon gives the empty hands up";

  // The two records change in opposite directions, so one refresh shows both rules: a lost
  // ownership is ignored and a new one is taken over.
  manager->weapons[3].owned = false;
  manager->weapons[4].owned = true;
  pw->RefreshWeaponOwn(0);
  EXPECT_TRUE(weapons[kRifle]->haveWeapon) << "a refresh never takes a weapon away";
  EXPECT_TRUE(weapons[kShotgun]->haveWeapon) << "one bought in the match is owned at once";
  EXPECT_EQ(weapons[kShotgun]->ammo, 40);
  EXPECT_EQ(weapons[kKnife]->ammo, 1) << "melee keeps its own supply; the record's 0 would stop it swinging";

  // Unlike a refresh, this ignores the records and fills each weapon to its own maxAmmo, the empty
  // hands included.
  pw->GiveAllWeaponsAndAmmo();
  for (WeaponBehavior* b : weapons) {
    EXPECT_TRUE(b->haveWeapon);
    EXPECT_EQ(b->ammo, b->maxAmmo);
  }
  // The four are knife, grenade, rifle and shotgun. The start counted three of them, without the
  // shotgun.
  EXPECT_EQ(pw->totalWeapons, 4) << "everything but the backup weapon counts";
}

// stored is the archive's count and picked is what the match added. The expected ammunition is
// their sum, with a negative stored count taken as nothing.
struct GrenadeCase {
  const char* name;
  int stored;
  int picked;
  bool owned;
  int ammo;
};

TEST_F(WeaponsTest, GrenadeOwnershipAndAmmoFollowTheGrenadesHeld) {
  const GrenadeCase cases[] = {
      {"none", 0, 0, false, 0},
      {"three stored", 3, 0, true, 3},
      {"a damaged negative count", -2, 0, false, 0},
      {"only picked up in the match", 0, 2, true, 2},
      {"stored and picked up", 1, 2, true, 3},
  };
  BuildSettled();
  // The cases share one world, so each row sets both counts again before it refreshes.
  for (const GrenadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SetInt("CsShootGrenadeNum", c.stored);  // raw, so a damaged value gets in
    pickedGrenades.picked = c.picked;
    // Starting from true means that a false afterwards can only come from the refresh.
    weapons[kGrenade]->haveWeapon = true;  // ownership of grenades does drop with the count
    pw->RefreshWeaponOwn(0);
    EXPECT_EQ(weapons[kGrenade]->haveWeapon, c.owned);
    EXPECT_EQ(weapons[kGrenade]->ammo, c.ammo);
  }
}

TEST_F(WeaponsTest, PickedUpGrenadesMakeTheGrenadeOwned) {
  // Replaces the two grenades the fixture's constructor stored; otherwise the weapon would be
  // owned before anything is picked up.
  ArchiveData::GetInstance().SetGrenadeNum(0);
  BuildSettled();
  ASSERT_FALSE(weapons[kGrenade]->haveWeapon);
  pw->AddGrendaNum(2);
  EXPECT_TRUE(weapons[kGrenade]->haveWeapon);
  EXPECT_EQ(weapons[kGrenade]->ammo, 2);
  // 2 - 5 would be -3, and the count stops at 0. The weapon stays owned even so.
  pw->AddGrendaNum(-5);
  EXPECT_TRUE(weapons[kGrenade]->haveWeapon) << "only a gain changes ownership";
  EXPECT_EQ(weapons[kGrenade]->ammo, 0) << "never below empty";
}

// Upgrades and the equipped character's bonuses are applied when the weapon
// is first set up, on top of the record's ammunition; a later refresh keeps them.
TEST_F(WeaponsTest, UpgradesAndCharacterBonusesSitOnTopOfTheRecordAmmunition) {
  CharacterItem bonus;
  bonus.bullet = 20;
  bonus.power = 3;
  bonus.fireRate = 0.02f;
  // Becomes index 1, behind the character without bonuses, and is added before Build so that the
  // roster can already find it at setup.
  characters.push_back(bonus);
  ArchiveData::GetInstance().SetFirstCharacterIndex(1);
  ArchiveData::GetInstance().SetFirstWeaponIndex(kRifle);
  Build([](std::vector<WeaponItem>& r) {
    r[3].owned = true;
    r[3].stars = 4;
  });
  // The template figures are read before the first step, because setting up the drawn weapon
  // changes these same fields.
  const int templateMax = weapons[kRifle]->maxAmmo;
  const int templateDamage = weapons[kRifle]->damage;
  const float templateRate = weapons[kRifle]->fireRate;
  Run(0.1f);
  WeaponBehavior& rifle = *weapons[kRifle];
  // 180 from the record, 30 from the upgrade and 20 from the character make 230, the figure the
  // refresh must reach again below.
  EXPECT_EQ(rifle.ammo, 180 + 30 + 20);
  EXPECT_EQ(rifle.maxAmmo, templateMax + 30 + 20);
  EXPECT_EQ(rifle.damage, templateDamage + 5 + 3);
  // Both bonuses lower the value, by 0.03 together, whereas those to ammunition and damage are
  // added.
  EXPECT_NEAR(rifle.fireRate, templateRate - 0.01f - 0.02f, 1e-6f);

  rifle.ammo = 7;  // spent in the match
  pw->RefreshWeaponOwn(0);
  EXPECT_EQ(rifle.ammo, 230) << "a refresh refills from the record and keeps the bonuses";

  // A weapon not yet drawn takes the record's figure; its bonuses come when it is set up.
  EXPECT_EQ(weapons[kPistol]->ammo, 60);
  pw->SelectWeapon(kPistol);
  // 0.5 s outlasts the 0.2 s wait, so the pistol has been drawn and set up and its 60 rounds have
  // become 80.
  Run(0.5f);
  EXPECT_EQ(weapons[kPistol]->ammo, 60 + 20) << "one star: only the character's bullets";
}

}  // namespace
}  // namespace pw_test
