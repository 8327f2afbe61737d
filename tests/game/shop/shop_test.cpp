// The weapon shop from its shipped template: buying, refills, upgrades, the
// videos' shared count, the stat bars and turning the model.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/SlefRotate.h"
#include "game/ui/shop/ShopWeaponScript.h"
#include "tests/game/shop/ShopFixture.h"

namespace shoptest {
namespace {

class Shop : public ShopWorld {
 protected:
  // Boots the menu world before pushing the shop, since the window needs the weapon manager that
  // BootShop creates. A failed ASSERT in SetUp makes gtest skip the test body, so the tests can
  // use the shop pointer without checking it.
  void SetUp() override {
    BootShop();
    shop = OpenShop();
    ASSERT_NE(shop, nullptr);
  }
  ShopPlane* shop = nullptr;
};

// Walks the two lists in opposite directions: each weapon on sale must have a model on the stage,
// and each catalogue entry of shop type 2 must have none. Selecting a weapon must then leave
// exactly one model active, counted over the whole stage.
TEST_F(Shop, ListsShopTypes013WithAModelNamedLikeEachAndNeverTheRewardOnlyGun) {
  ASSERT_FALSE(shop->gunWeaponList.empty());
  for (WeaponItem* w : shop->gunWeaponList) {
    EXPECT_NE(w->shopType, 2) << w->displayName;
    EXPECT_NE(shop->stage->Find(w->displayName), nullptr) << w->displayName;
  }
  for (auto& w : weapons->weapons)
    if (w.shopType == 2) {
      EXPECT_EQ(shop->stage->Find(w.displayName), nullptr) << w.displayName;
    }
  Select("AK47");
  GameObject* shown = shop->stage->Find("AK47");
  EXPECT_TRUE(shown->activeSelf());
  int visible = 0;
  for (auto& m : shop->stage->models) visible += m->activeSelf();
  EXPECT_EQ(visible, 1);
}

// Tests both sides of the price limit on one weapon. With price - 1 coins the purchase is refused
// and the balance stays; with exactly the price it goes through and leaves 0, so equality has to
// count as enough.
TEST_F(Shop, BuyingWithExactCoinsLeavesNoneAndOneCoinShortOpensThePopUpAndChangesNothing) {
  WeaponItem& ak = Weapon("AK47");
  Select("AK47");
  Archive().SetPlayerMoney(ak.price - 1);
  Tap(ShopButton("Button_Buy"));
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::MoreMoneyPlane);
  EXPECT_FALSE(ak.owned);
  EXPECT_EQ(Archive().GetPlayerMoney(), ak.price - 1);
  // The pop-up is closed and given 60 frames to go before the next tap on the buy button.
  mc->HttpPop(nullptr);
  Frame(60);

  Archive().SetPlayerMoney(ak.price);
  Tap(ShopButton("Button_Buy"));
  EXPECT_TRUE(ak.owned);
  EXPECT_EQ(ak.stars, 1);
  EXPECT_EQ(Archive().GetPlayerMoney(), 0);
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), ak.id);
  // The saved weapon string holds one character per weapon at position id - 1, and the character
  // is the star digit: '1' right after buying, '4' once fully upgraded.
  EXPECT_EQ(Prefs::GetString(WeaponManager::kWeaponStringKey, "")[ak.id - 1], '1');
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane);
  // Owned: the buy button goes, the upgrade button comes, no star yet.
  EXPECT_FALSE(Shown("Button_Buy"));
  EXPECT_TRUE(Shown("Button_Upgrade"));
  EXPECT_FALSE(Shown("Star0"));
}

// Refills are consumables: the purchase raises a counter in the archive instead of marking a
// weapon as taken, so the buy button has to stay for the next one.
TEST_F(Shop, RefillsAddTheirPackEveryTimeKeepTheBuyButtonAndNeverBecomeTheFirstWeapon) {
  struct Case {
    const char* name;
    // Pointer to the archive getter that counts this refill, so grenades and medical kits run
    // through the same loop.
    int (ArchiveData::*count)() const;
  };
  for (Case c : {Case{"Frag Grenade", &ArchiveData::GetGrenadeNum}, Case{"Medical Kit", &ArchiveData::GetHealthNum}}) {
    SCOPED_TRACE(c.name);
    WeaponItem& item = Weapon(c.name);
    // The first weapon is set to the MP5 beforehand, so a refill that wrongly took that place
    // would show in the last check.
    Archive().SetFirstWeaponIndex(Weapon("MP5").id);
    // Coins for exactly two packs: the balance must reach 0 after the second pass, which shows
    // that both purchases were charged in full.
    Archive().SetPlayerMoney(item.price * 2);
    Select(c.name);
    int before = (Archive().*c.count)();
    for (int i = 1; i <= 2; ++i) {
      shop->OnClickBuyGunBtn();
      mc->HttpPop(nullptr);
      Frame(60);
      EXPECT_EQ((Archive().*c.count)(), before + i * item.grenadeBeSoldNum_Money);
      EXPECT_TRUE(Shown("Button_Buy"));
      // The count reads like every other counter: "x12".
      eng::Text* count = item.isGrenade ? shop->_grenadeNumText.get() : shop->_healthNumText.get();
      ASSERT_TRUE(count);
      EXPECT_EQ(count->text, "x" + std::to_string((Archive().*c.count)()));
    }
    EXPECT_EQ(Archive().GetPlayerMoney(), 0);
    EXPECT_EQ(Archive().GetFirstWeaponIndex(), Weapon("MP5").id);
  }
}

// The cost of a step is looked up by the stars held before it: going from 1 to 2 stars costs
// updateAddCost[0], and from 3 to 4 costs updateAddCost[2]. Ownership and the first star are set
// directly on the record, so no purchase is involved.
TEST_F(Shop, EachUpgradeChargesTheCostBeforeTheStepAndStopsAtFourStars) {
  WeaponItem& ak = Weapon("AK47");
  ak.owned = true;
  ak.stars = 1;
  Select("AK47");
  int costs = ak.updateAddCost[0] + ak.updateAddCost[1] + ak.updateAddCost[2];
  // Five coins more than the three steps cost. The remainder of 5 at the end proves the total
  // charged, and that the extra call at four stars took nothing.
  Archive().SetPlayerMoney(costs + 5);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    // Read before the tap, because the upgrade raises the stars and RealUpdateCost would then
    // answer for the next step.
    int cost = ak.RealUpdateCost();
    EXPECT_EQ(cost, ak.updateAddCost[step - 1]);
    int coins = Archive().GetPlayerMoney();
    Tap(ShopButton("Button_Upgrade"));
    EXPECT_EQ(Archive().GetPlayerMoney(), coins - cost);
    EXPECT_EQ(ak.stars, step + 1);
    EXPECT_TRUE(shop->isInUpdateAni);
    EXPECT_TRUE(Shown("UpgradeEffect"));
    // The star of this step grows to twice its size and settles back.
    GameObject* star = shop->upGradeStars[step - 1].get();
    // Samples the star in mid-animation. The limit of 1.5 lies below the peak of 2, so the check
    // doesn't depend on hitting the exact frame of the peak; 0.4 s later the animation must be
    // over.
    Seconds(0.3f);
    EXPECT_GT(star->transform()->localScale.x, 1.5f);
    Seconds(0.4f);
    EXPECT_FALSE(shop->isInUpdateAni);
    EXPECT_FALSE(Shown("UpgradeEffect"));
    // Star i is visible when i is less than the stars minus one. After step 2 the weapon has 3
    // stars, so Star0 and Star1 show and Star2 doesn't.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown("Star" + std::to_string(i)), i < step) << i;
  }
  EXPECT_EQ(Archive().GetPlayerMoney(), 5);
  EXPECT_EQ(Archive().GetFirstUpdateWeapon(), 1);
  EXPECT_FALSE(Shown("Button_Upgrade"));
  // The button is hidden at four stars, so the handler is called directly to check that it has its
  // own limit.
  shop->OnClickUpdateWeapon();
  EXPECT_EQ(ak.stars, 4);
  EXPECT_EQ(Archive().GetPlayerMoney(), 5);
  ShopWeaponScript* cell = nullptr;
  // A cell refers to its weapon by currentId, an index into gunWeaponList, not by the weapon's id.
  for (auto& c : shop->weaponItemList)
    if (shop->gunWeaponList[c->currentId]->displayName == "AK47") cell = c.get();
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->_upgradeMax->activeSelf());
  EXPECT_EQ(Prefs::GetString(WeaponManager::kWeaponStringKey, "")[ak.id - 1], '4');
}

// At 2 stars the cost is the second entry of updateAddCost. Reading RealUpdateCost again after the
// tap gives the same figure only because the stars must not have moved.
TEST_F(Shop, AnUpgradeOneCoinShortOpensThePopUpAndChangesNothing) {
  WeaponItem& ak = Weapon("AK47");
  ak.owned = true;
  ak.stars = 2;
  Select("AK47");
  Archive().SetPlayerMoney(ak.RealUpdateCost() - 1);
  Tap(ShopButton("Button_Upgrade"));
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::MoreMoneyPlane);
  EXPECT_EQ(ak.stars, 2);
  EXPECT_EQ(Archive().GetPlayerMoney(), ak.RealUpdateCost() - 1);
}

TEST_F(Shop, AWeaponIsCollectedOnceTheSharedVideoCountIsReachedAndTheCountStays) {
  WeaponItem& deagle = Weapon("Desert Eagle");
  ASSERT_EQ(deagle.rewardTimes, 3);
  Select("Desert Eagle");
  Archive().SetRewardTimes(2);
  // The count was written straight to the archive, so the shop has to be told to redraw before its
  // labels can be checked.
  shop->UpdateItemDisplay();
  EXPECT_TRUE(Shown("NoFreeGot"));
  EXPECT_EQ(TextIn(shop->gameObject(), "Count")->text, "2 / 3");
  Archive().SetRewardTimes(3);
  shop->UpdateItemDisplay();
  EXPECT_TRUE(Shown("FreeGot"));
  EXPECT_FALSE(Shown("NoFreeGot"));
  int coins = Archive().GetPlayerMoney();
  // The video button also collects: with the count at 3 of 3 the tap grants the weapon, costs no
  // coins and leaves the count at 3.
  Tap(ShopButton("Button_Video"));
  EXPECT_TRUE(deagle.owned);
  EXPECT_EQ(deagle.stars, 1);
  EXPECT_EQ(Archive().GetFirstWeaponIndex(), deagle.id);
  EXPECT_EQ(Archive().GetRewardTimes(), 3);
  EXPECT_EQ(Archive().GetPlayerMoney(), coins);
  EXPECT_FALSE(Shown("Button_Video"));
  // The count is shared: a weapon needing two videos is ready at once.
  mc->HttpPop(nullptr);
  Frame(60);
  Select("MP5");
  EXPECT_TRUE(Shown("FreeGot"));
}

TEST_F(Shop, ThreeWatchedVideosMakeTheWeaponReadyAndAnAbortedOneCountsNothing) {
  InstallAds();
  Seconds(1.5f);  // the first video loads
  WeaponItem& deagle = Weapon("Desert Eagle");
  Select("Desert Eagle");
  Archive().SetRewardTimes(0);
  // An aborted video: no count.
  Tap(ShopButton("Button_Video"));
  ASSERT_TRUE(net->isShowing());
  Frame();
  // Closing after a single frame ends the video early; the two seconds that follow leave time for
  // another to load.
  net->RequestClose();
  Seconds(2.f);
  EXPECT_EQ(Archive().GetRewardTimes(), 0);
  for (int watched = 1; watched <= 3; ++watched) {
    SCOPED_TRACE(watched);
    Tap(ShopButton("Button_Video"));
    ASSERT_TRUE(net->isShowing());
    // Long enough for the video to run to its end, which raises the count by one and opens the
    // reward window. The weapon itself still has to be collected with a separate tap.
    Seconds(5.5f);
    EXPECT_EQ(Archive().GetRewardTimes(), watched);
    EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane);
    EXPECT_FALSE(deagle.owned) << "a video alone grants nothing";
    mc->HttpPop(nullptr);
    Seconds(2.f);  // the next one loads
  }
  EXPECT_TRUE(Shown("FreeGot"));
  Tap(ShopButton("Button_Video"));
  EXPECT_FALSE(net->isShowing()) << "collected without another video";
  EXPECT_TRUE(deagle.owned);
  EXPECT_EQ(Archive().GetRewardTimes(), 3);
}

// InstallAds isn't called here, so there is no video to play, and the tap must leave both the
// ownership and the count alone.
TEST_F(Shop, NoVideoLoadedShowsTheTipAndChangesNothing) {
  Select("Desert Eagle");
  Archive().SetRewardTimes(0);
  Tap(ShopButton("Button_Video"));
  EXPECT_FALSE(Weapon("Desert Eagle").owned);
  EXPECT_EQ(Archive().GetRewardTimes(), 0);
}

TEST_F(Shop, BarsMoveAfterTheDelayAndAZeroFireRateShowsAnEmptyBar) {
  Select("Frag Grenade");
  EXPECT_EQ(shop->FireRateTarget(Weapon("Frag Grenade")), 0.f);
  Seconds(6);
  EXPECT_EQ(shop->fireRate.slider->fillAmount, 0.f);
  EXPECT_FALSE(std::isnan(shop->fireRate.slider->fillAmount));

  Select("AK47");
  float before = shop->power.slider->fillAmount;
  // Stops 0.2 s short of the delay, so the bar must still stand where the grenade left it.
  // Selecting the M79 now replaces the AK47's targets before they were ever used.
  Seconds(shop->animationDelayTime - 0.2f);
  EXPECT_EQ(shop->power.slider->fillAmount, before);  // still waiting
  // A second refresh before the first one's bars moved: only its targets count.
  Select("M79");
  Seconds(8);
  EXPECT_NEAR(shop->power.slider->fillAmount, shop->PowerTarget(Weapon("M79")), 0.01f);
  EXPECT_NEAR(shop->clipSize.slider->fillAmount, shop->ClipSizeTarget(Weapon("M79")), 0.01f);
}

// The row shown depends on the stars held: 1 previews fire rate, 2 clip size, 3 power, and 4
// nothing. Selecting the weapon again after changing the stars refreshes the display.
TEST_F(Shop, ThePreviewShowsTheNextStepsGain) {
  WeaponItem& ak = Weapon("AK47");
  ak.owned = true;
  struct Case {
    int stars;
    const char* row;
  };
  for (Case c : {Case{1, "Text_FireRateUpgrade"}, Case{2, "Text_ClipSizeUpgrade"}, Case{3, "Text_PowerUpgrade"}}) {
    ak.stars = c.stars;
    Select("AK47");
    for (const char* r : {"Text_FireRateUpgrade", "Text_ClipSizeUpgrade", "Text_PowerUpgrade"})
      EXPECT_EQ(Shown(r), std::string(r) == c.row) << c.stars << " " << r;
  }
  ak.stars = 4;
  Select("AK47");
  for (const char* r : {"Text_FireRateUpgrade", "Text_ClipSizeUpgrade", "Text_PowerUpgrade"}) EXPECT_FALSE(Shown(r));
}

TEST_F(Shop, DraggingTheModelAHundredPixelsRightTurnsItMinusFiftyDegrees) {
  Select("AK47");
  GameObject* model = shop->stage->Find("AK47");
  Quat before = model->transform()->rotation();
  Transform* view = GameUtility::FindDeepChild(shop->transform(), "ModelView");
  Vec2 p = RectTransform::Of(view->gameObject())->worldRect().center();
  testsupport::FeedPointer(ui.input, InputEventType::TouchDown, p, 1);
  Frame();
  // Ten moves of 10 pixels, one per frame, make the 100 pixels. At half a degree per pixel,
  // against the drag, that is -50 degrees.
  for (int i = 1; i <= 10; ++i) {
    testsupport::FeedPointer(ui.input, InputEventType::TouchMove, p + Vec2(10.f * i, 0), 1);
    Frame();
  }
  testsupport::FeedPointer(ui.input, InputEventType::TouchUp, p + Vec2(100, 0), 1);
  Frame();
  // Multiplying by the inverse of the starting rotation leaves only the turn made by the drag,
  // whatever pose the model began in.
  Quat turn = model->transform()->rotation() * glm::inverse(before);
  Vec3 e = QuatToEuler(turn);
  // Folds angles above 180 into negative ones, so a yaw reported as 310 is compared as -50.
  float yaw = e.y > 180 ? e.y - 360 : e.y;
  EXPECT_NEAR(yaw, -50.f, 0.5f);
}

// A fixture without the SetUp of Shop, because the street camera has to exist before the shop
// opens.
class StageCover : public ShopWorld {};

TEST_F(StageCover, TheStageTurnsTheStreetCameraOffWhileTheShopIsOpenAndBackAfter) {
  BootShop();
  GameObject* street = world->CreateObject("Main Camera");
  street->tag = "MainCamera";
  auto* cam = street->AddComponent<Camera>();
  Frame();
  ShopPlane* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(cam->enabled()) << "the stage covers the whole screen";
  EXPECT_TRUE(shop->stage->camera->enabled());
  shop->OnClickBackBtn();
  Seconds(1.f);
  EXPECT_TRUE(cam->enabled());
  EXPECT_FALSE(shop->stage->camera->enabled());
}

}  // namespace
}  // namespace shoptest
