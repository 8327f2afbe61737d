// Where the coins go, touching only named controls: a level is won for its
// coins, the shop sells a rifle and upgrades it once, the characters window
// equips a second soldier, and the next level starts with that rifle drawn in
// that soldier's hands and with his bonuses on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/combat/projectiles/ChangeHandSkins.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/hud/WeaponChooseInGame.h"
#include "game/run/AutoPlayer.h"
#include "game/run/EngineBoot.h"
#include "game/run/NamedControls.h"
#include "game/ui/characters/CharacterMenu.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

class SpendCoins : public testsupport::GameWorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(services.scenes->LoadScene("Launch")); }
  void Step() {
    // Frames here take no real time: the splash's background load must not
    // lose a race against them.
    services.scenes->WaitForPreparation();
    world.Step(kDt);
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Step();
  }
  template <class F>
  bool Until(F done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  bool Shown(const std::string& name) const { return FindShownButton(world, name) != nullptr; }
  // Waits for the control, looks at it as a person would, touches it.
  void Tap(const std::string& name) {
    ASSERT_TRUE(Until([&] { return Shown(name); }, 5.f)) << name << " is not on the screen";
    Seconds(0.8f);
    Button* b = FindShownButton(world, name);
    ASSERT_NE(b, nullptr) << name;
    Vec2 at = ScreenCenterOf(*b);
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, at, 5);
    Step();
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, at, 5);
    Step();
  }
  WeaponItem* Record(const std::string& name) {
    if (!WeaponManager::Instance) return nullptr;
    for (auto& w : WeaponManager::Instance->weapons)
      if (w.displayName == name) return &w;
    return nullptr;
  }

  World& world = game.world();
  EngineServices& services = game.services();
};

TEST_F(SpendCoins, ARifleBoughtAndUpgradedIsDrawnInTheEquippedSoldiersHandsNextLevel) {
  ArchiveData& archive = ArchiveData::GetInstance();
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "Start" && Shown("Button_Map"); }, 10.f));
  archive.SetPlayerMoney(15000);  // savings from earlier play
  Seconds(1.f);
  if (!Shown("Button_Map")) Tap("Button_Close");

  // A level for its coins.
  Tap("Button_Map");
  Tap("Button_Play");
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "ZombieNormal1"; }, 10.f));
  ASSERT_TRUE(Until([&] { return AutoPlayer::AttachToPlayer(world) != nullptr; }, 2.f));
  ASSERT_TRUE(Until([&] { return Shown("Button_Next") || Shown("Button_Retry"); }, 600.f));
  ASSERT_TRUE(Shown("Button_Next")) << "the automatic player lost level 1-1";
  Seconds(6.f);
  const int earned = archive.GetPlayerMoney() - 15000;
  EXPECT_GE(earned, 2000);
  Tap("Button_Next");
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "Start"; }, 10.f));

  // The shop: the AK47, then its first upgrade. A free offer may come up on
  // the way back: no thanks.
  Seconds(2.f);
  if (Shown("FreeRewardPlane/Button_Cancel")) Tap("FreeRewardPlane/Button_Cancel");
  // The lucky draw opens by itself after a match while its shotgun is still to be won.
  if (Shown("LuckDrawPlane/Button_Close")) Tap("LuckDrawPlane/Button_Close");
  Tap("MapChoosePlane/Button_Close");
  Tap("Button_Shop");
  Tap("Item_AK47");
  WeaponItem* ak = Record("AK47");
  ASSERT_NE(ak, nullptr);
  ASSERT_FALSE(ak->owned);
  int coins = archive.GetPlayerMoney();
  Tap("Button_Buy");
  EXPECT_TRUE(ak->owned);
  EXPECT_EQ(archive.GetPlayerMoney(), coins - ak->price);
  EXPECT_EQ(archive.GetFirstWeaponIndex(), ak->id);
  Tap("RecieveRewardPlane/Button_Close");
  coins = archive.GetPlayerMoney();
  const int cost = ak->RealUpdateCost();
  ASSERT_GE(coins, cost);
  Tap("Button_Upgrade");
  EXPECT_EQ(ak->stars, 2);
  EXPECT_EQ(archive.GetPlayerMoney(), coins - cost);
  Seconds(1.f);  // the star's animation
  Tap("ShopPlane/Button_Close");

  // A second soldier.
  Tap("Button_Skin");
  Tap("Character_Sergeant");
  Tap("Button_Equip");
  EXPECT_EQ(archive.GetFirstCharacterIndex(), 3);
  Tap("CharacterPlane/Button_Close");
  ASSERT_TRUE(Until([&] { return Shown("Button_Map"); }, 3.f));
  CharacterMenu* hubSoldier = world.FindObjectOfType<CharacterMenu>();
  ASSERT_NE(hubSoldier, nullptr);
  ASSERT_NE(hubSoldier->Shown(), nullptr);
  EXPECT_EQ(hubSoldier->Shown()->name, "Sergeant");
  EXPECT_EQ(hubSoldier->Shown()->GetComponent<CharacterMenuPlayer>()->ShownContainer()->name, "Weapon_AK47");

  // The next level: the rifle comes out in the sergeant's hands.
  Tap("Button_Map");
  Tap("Button_Play");
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "ZombieNormal1"; }, 10.f));
  Seconds(3.f);
  PlayerWeapons* weapons = world.FindObjectOfType<PlayerWeapons>();
  ASSERT_NE(weapons, nullptr);
  EXPECT_EQ(weapons->currentWeapon, ak->id);
  WeaponBehavior* rifle = weapons->weaponBehaviors[ak->id].get();
  ASSERT_NE(rifle, nullptr);
  EXPECT_TRUE(rifle->gameObject()->activeInHierarchy());
  ChangeHandSkins* hands = rifle->GetComponent<ChangeHandSkins>();
  ASSERT_NE(hands, nullptr);
  ASSERT_NE(hands->skinObj, nullptr);
  EXPECT_EQ(hands->skinObj->name, "SergeantHands");
  EXPECT_TRUE(hands->skinObj->activeInHierarchy());
  // The sergeant's bonuses (1 damage, 10 rounds) and the upgrade (0.01 s) on it.
  EXPECT_EQ(rifle->damage, 36 + 1);
  EXPECT_EQ(rifle->maxAmmo, 180 + 10);
  EXPECT_NEAR(rifle->fireRate, 0.11f - 0.01f, 1e-4f);
  // And the chooser lists it with the weapons held.
  Tap("Weapon");
  ASSERT_NE(WeaponChooseInGame::instance, nullptr);
  EXPECT_NE(GameUtility::FindDeepChild(WeaponChooseInGame::instance->_ownedWeaponContent->transform(), "Choose_AK47"),
            nullptr);
}

}  // namespace
