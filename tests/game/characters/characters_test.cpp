// The characters window from its shipped template, the hub's soldier and the
// weapon in its hands, and the team challenge's request for the window.
#include <string>

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "game/ui/characters/CharacterManager.h"
#include "game/ui/characters/CharacterMenu.h"
#include "game/ui/characters/CharacterPlane.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "game/ui/shop/ShopStage.h"
#include "tests/game/shop/ShopFixture.h"
#include "tests/support/GameHooks.h"

namespace shoptest {
namespace {

// Each test starts from a booted shop with its own lookup of the manager. The tests act through
// the window's buttons or the archive, then read the result back from three places: the items in
// memory, the stored values, and which objects are active.
class Characters : public ShopWorld {
 protected:
  void SetUp() override {
    BootShop();
    manager = CharacterManager::GetOrCreate(*world);
    Frame();
  }
  // Pushes the window and runs two frames before `Instance` is used. With the default id of -1 the
  // window keeps the selection it made itself, which the stored-index test relies on.
  CharacterPlane* Open(int id = -1) {
    mc->Push(UIType::CharacterPlane);
    Frame(2);
    if (id >= 0) CharacterPlane::Instance->SetCurrentItem(id);
    Frame();
    return CharacterPlane::Instance;
  }
  // Tests the whole parent chain, so an active child under an inactive parent counts as not shown.
  // A name that isn't found gives false as well, so a negative check can't tell a hidden child
  // from an absent one.
  bool Shown(const std::string& name) {
    Transform* t = GameUtility::FindDeepChild(CharacterPlane::Instance->transform(), name);
    return t && t->gameObject()->activeInHierarchy();
  }
  Button* PlaneButton(const std::string& name) { return ButtonIn(CharacterPlane::Instance->gameObject(), name); }
  // Returns a reference into the manager's own list, so a test sees ownership change on it without
  // another lookup. An unknown name records a failure but doesn't stop the test, which goes on
  // with the first entry; the list must not be empty.
  CharacterItem& Character(const std::string& name) {
    for (auto& c : manager->characters)
      if (c.displayName == name) return c;
    ADD_FAILURE() << name;
    return manager->characters.front();
  }
  CharacterManager* manager = nullptr;
};

TEST_F(Characters, BuyingWithExactCoinsShowsTheEquipButtonAndOneCoinShortOpensThePopUp) {
  CharacterItem& ranger = Character("Ranger");
  ASSERT_FALSE(ranger.owned);
  Open(ranger.id);
  Archive().SetPlayerMoney(ranger.price - 1);
  Tap(PlaneButton("Button_Buy"));
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::MoreMoneyPlane);
  EXPECT_FALSE(ranger.owned);
  // The pop-up is popped separately from the window, which stays open beneath it for the next tap.
  mc->HttpPop(nullptr);
  Frame(60);

  Archive().SetPlayerMoney(ranger.price);
  Tap(PlaneButton("Button_Buy"));
  EXPECT_TRUE(ranger.owned);
  EXPECT_EQ(Archive().GetPlayerMoney(), 0);
  // The stored string is indexed by character id with '1' for owned, so this proves the purchase
  // reached the store and not just the item in memory.
  EXPECT_EQ(Prefs::GetString(CharacterManager::kStoreKey, "")[ranger.id], '1');
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane);
  mc->HttpPop(nullptr);
  Frame(60);
  EXPECT_TRUE(Shown("Button_Equip"));
  EXPECT_FALSE(Shown("Button_Equipped"));
  EXPECT_FALSE(Shown("Button_Buy"));
  EXPECT_EQ(Archive().GetFirstCharacterIndex(), 0) << "buying does not equip";
}

TEST_F(Characters, EveryEquipCountsOneTeamChangeAndTheHubShowsOnlyTheEquippedSoldier) {
  int changes = 0;
  // Adds up the amounts sent for this one task type and ignores the others. The lambda holds
  // `changes` by reference, so the counter is declared first and outlives the listener.
  testsupport::ScopedListener count(EventStringEnum::OnTaskCount, [&](int type, int n) {
    if (type == kTaskChangeTeamCount) changes += n;
  });
  GameObject* hubSoldier = world->CreateObject("Soldier");
  auto* menu = hubSoldier->AddComponent<CharacterMenu>();
  ASSERT_EQ(menu->playerList.size(), manager->characters.size());
  EXPECT_EQ(menu->Shown()->name, "Rookie");

  CharacterItem& sergeant = Character("Sergeant");
  ASSERT_TRUE(sergeant.owned);
  Open(sergeant.id);
  Tap(PlaneButton("Button_Equip"));
  EXPECT_EQ(Archive().GetFirstCharacterIndex(), sergeant.id);
  EXPECT_TRUE(Shown("Button_Equipped"));
  EXPECT_FALSE(Shown("Button_Equip"));
  CharacterPlane::Instance->SetCurrentItem(0);
  Frame();
  Tap(PlaneButton("Button_Equip"));
  CharacterPlane::Instance->SetCurrentItem(sergeant.id);
  Frame();
  Tap(PlaneButton("Button_Equip"));
  // Sergeant, then entry 0, then Sergeant again makes three equips, so going back to a soldier
  // equipped earlier still counts.
  EXPECT_EQ(changes, 3);

  // A not-owned soldier can't be equipped.
  CharacterPlane::Instance->OnClickBackBtn();
  Frame(60);
  CharacterPlane::Instance->SetCurrentItem(Character("Titan").id);
  // Calling the handler directly skips the buttons, so the refusal has to come from the handler
  // itself.
  CharacterPlane::Instance->OnCharacterClick();
  EXPECT_EQ(Archive().GetFirstCharacterIndex(), sergeant.id);

  // The menu was added while Rookie was equipped. It's switched off and on before the check, so
  // what is required is the right soldier after re-enabling, not at the moment of the equip.
  hubSoldier->SetActive(false);
  hubSoldier->SetActive(true);
  int visible = 0;
  for (auto& p : menu->playerList) visible += p->activeSelf();
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(menu->Shown()->name, "Sergeant");
}

TEST_F(Characters, TheVideoCountIsSharedAndReachingItCollectsWithoutResettingIt) {
  CharacterItem& viper = Character("Viper");
  ASSERT_EQ(viper.rewardTimes, 3);
  Archive().SetRewardTimes(3);  // three videos watched for a weapon
  Open(viper.id);
  EXPECT_TRUE(Shown("VideoReady"));
  // Read before the tap to show that collecting by videos costs no coins.
  int coins = Archive().GetPlayerMoney();
  Tap(PlaneButton("Button_Video"));
  EXPECT_TRUE(viper.owned);
  EXPECT_EQ(Archive().GetRewardTimes(), 3);
  EXPECT_EQ(Archive().GetPlayerMoney(), coins);
  mc->HttpPop(nullptr);
  Frame(60);
  CharacterPlane::Instance->SetCurrentItem(Character("Bulldog").id);
  Frame();
  EXPECT_FALSE(Shown("VideoReady"));
  // The 3 videos that paid for Viper are still counted here: Bulldog needs 4, so 3 of 4 is shown
  // and it isn't ready.
  EXPECT_EQ(TextIn(CharacterPlane::Instance->gameObject(), "Text_VideoNum")->text, "3/4");
}

TEST_F(Characters, TheBonusRowsAndStarsFollowTheSelection) {
  Open(Character("Ghost").id);  // power 5, fire rate 0.015, 3 stars
  EXPECT_TRUE(Shown("Bonus_Power"));
  EXPECT_TRUE(Shown("Bonus_FireRate"));
  EXPECT_FALSE(Shown("Bonus_Bullet"));
  // Star names count from 0, so 3 stars reach CharStar2, while Rookie's single star leaves
  // CharStar1 hidden.
  EXPECT_TRUE(Shown("CharStar2"));
  CharacterPlane::Instance->SetCurrentItem(Character("Rookie").id);  // bullets 5, 1 star
  Frame();
  EXPECT_TRUE(Shown("Bonus_Bullet"));
  EXPECT_FALSE(Shown("Bonus_Power"));
  EXPECT_FALSE(Shown("CharStar1"));
  EXPECT_EQ(CharacterPlane::Instance->stage->Find("Rookie")->activeSelf(), true);
  EXPECT_EQ(CharacterPlane::Instance->stage->Find("Ghost")->activeSelf(), false);
}

TEST_F(Characters, TheHubSoldierHoldsTheFirstWeaponOnlyWhenItIsADisplayWeapon) {
  struct Case {
    int firstWeapon;
    const char* held;
  };
  // 5 AK47, 6 M4A1, 9 Scar20, 10 AWP, 7 SG553; 4 MP5 and 1 USP are not display
  // weapons; 0 reads as the first entry; 99 is outside the list.
  for (Case c : {Case{5, "AK47"}, Case{6, "M4A1"}, Case{7, "SG553"}, Case{9, "Scar20"}, Case{10, "AWP"},
                 Case{4, "AK47"}, Case{1, "AK47"}, Case{0, "AK47"}, Case{-3, "AK47"}, Case{99, "AK47"}}) {
    SCOPED_TRACE(c.firstWeapon);
    // Starts the soldier on a different index from the one under test: 6 for case 5, and 5 for the
    // rest. The later change is then a real one, and the menu has to read it again when
    // re-enabled.
    Archive().SetFirstWeaponIndex(c.firstWeapon == 5 ? 6 : 5);
    GameObject* soldier = world->CreateObject("Soldier");
    auto* menu = soldier->AddComponent<CharacterMenu>();
    Frame();
    Archive().SetFirstWeaponIndex(c.firstWeapon);
    soldier->SetActive(false);
    soldier->SetActive(true);
    auto* player = menu->Shown()->GetComponent<CharacterMenuPlayer>();
    ASSERT_NE(player, nullptr);
    GameObject* point = player->ShownContainer();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->name, std::string("Weapon_") + c.held);
    // In a fallback case such as 4, the soldier starts on 5 and shows the AK47, then falls back to
    // the AK47 again. A model made on each showing would leave two children here.
    EXPECT_EQ(point->transform()->childCount(), 1) << "one model, made once";
    world->Destroy(soldier);
    Frame();
  }
}

TEST_F(Characters, AStoredIndexOutsideTheListsShowsTheDefaultsAndIsLoggedOnce) {
  LogCapture log;
  Archive().SetFirstCharacterIndex(42);
  Archive().SetFirstWeaponIndex(77);
  // The second soldier meets the same bad indices, so a message written per soldier would be
  // counted twice below.
  for (int i = 0; i < 2; ++i) {
    GameObject* soldier = world->CreateObject("Soldier");
    auto* menu = soldier->AddComponent<CharacterMenu>();
    Frame();
    EXPECT_EQ(menu->Shown()->name, "Rookie");
    EXPECT_EQ(menu->Shown()->GetComponent<CharacterMenuPlayer>()->ShownContainer()->name, "Weapon_AK47");
  }
  auto count = [&](const std::string& s) {
    int n = 0;
    // Adds one for each line containing the text, however often it occurs within that line.
    for (const auto& l : log.lines()) n += l.text.find(s) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("equipped character 42"), 1);
  EXPECT_EQ(count("first weapon 77"), 1);
  // The window opens on the default soldier too.
  Open();
  EXPECT_EQ(CharacterPlane::Instance->CurrentItem()->id, 0);
}

TEST_F(Characters, TheTeamChallengesRequestOpensTheWindowOnItsCharacter) {
  GameObject* hub = world->CreateObject("Hub");
  hub->AddComponent<MapChoosePlane>();
  // The hub component gets a frame before the event is raised, because an event with no listener
  // yet would open nothing. The test never pushes the window itself.
  Frame();
  Events().TriggerEvent(EventStringEnum::OnOpenCharacterWindow, Character("Frostbite").id);
  Frame(2);
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::CharacterPlane);
  ASSERT_NE(CharacterPlane::Instance, nullptr);
  EXPECT_EQ(CharacterPlane::Instance->CurrentItem()->displayName, "Frostbite");
}

}  // namespace
}  // namespace shoptest
