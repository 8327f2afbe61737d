// The free reward offer against the local advertising stand-in, the quit
// confirmation and the rate-us pop-up, from their shipped templates.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/ui/Graphic.h"
#include "game/data/ArchiveData.h"
#include "game/services/RatingPrompt.h"
#include "game/ui/notices/FreeRewardPlane.h"
#include "game/ui/notices/GameQuitPanel.h"
#include "game/ui/notices/RateUsPanel.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "tests/game/ui_notices/NoticesFixture.h"
#include "tests/support/GameHooks.h"
#include "game/core/EventStringEnum.h"

namespace noticetest {
namespace {

// Plays the free reward offer, the quit confirmation and the rating pop-up the way a player would:
// tests boot a world, open a window, tap its buttons and let simulated time pass. Results are read
// from the window stack, the archive and the world's quit request. The archive is a singleton, so
// the reward tests compare item counts with ones read just before the tap. The rating tests enter
// through RatingPrompt instead of pushing a window.
ArchiveData& archive() { return ArchiveData::GetInstance(); }

// ---- free reward offer -------------------------------------------------------

class FreeReward : public NoticesWorld {
 protected:
  void SetUp() override {
    Boot(true);
    ads = InstallAds();
    Seconds(1.2f);
    ASSERT_TRUE(ads->IsRewardLoaded());
  }
  FreeRewardPlane* Offer() {
    mc->HttpPush(UIType::FreeRewardPlane);
    Seconds(0.7f);
    return static_cast<FreeRewardPlane*>(UIWindowManager::GetInstance()->GetWindow(UIType::FreeRewardPlane));
  }
  // Grenades, tickets and medical kits held.
  std::vector<int> Items() const {
    return {archive().GetGrenadeNum(), archive().GetPlayerTickets(), archive().GetHealthNum()};
  }
  // Takes v by value, so the caller's earlier counts stay as they were. The indexes must follow
  // the order in Items; a type other than grenade or ticket lands on medical kits. {5, 2, 1} with
  // Ticket and 2 gives {5, 4, 1}.
  static std::vector<int> Plus(std::vector<int> v, SignInGiftType t, int n) {
    v[t == SignInGiftType::Grenade ? 0 : t == SignInGiftType::Ticket ? 1 : 2] += n;
    return v;
  }
  GoogleMobileAdsDemoScript* ads = nullptr;
};

TEST_F(FreeReward, TheOfferIsDrawnOnceFromTheThreeItemsAndShowsOnlyItsPicture) {
  std::map<SignInGiftType, std::set<int>> counts;
  const std::map<SignInGiftType, std::string> picture = {{SignInGiftType::Ticket, "Image_Ticket"},
                                                         {SignInGiftType::MedicalBag, "Image_MedicalKit"},
                                                         {SignInGiftType::Grenade, "Image_Grenade"}};
  TemplatePtr tpl = Resources::LoadTemplate("UIInterface/FreeRewardPlane");
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    // Seeding comes before Instantiate because the offer is read straight after it, with no frame
    // run: type and amount are already drawn by then.
    Random::InitState(seed);
    GameObject* obj = Resources::Instantiate(*world, tpl);
    auto* offer = obj->GetComponent<FreeRewardPlane>();
    counts[offer->rewardType].insert(offer->num);
    EXPECT_EQ(offer->rewardNum->text, "x" + std::to_string(offer->num));
    // The names of active pictures are joined, so two at once, or none, cannot equal the single
    // expected name.
    std::string shown;
    for (Image* i : {offer->keysReward.get(), offer->medcineReward.get(), offer->grenadeReward.get()})
      if (i->gameObject()->activeSelf()) shown += i->gameObject()->name;
    EXPECT_EQ(shown, picture.at(offer->rewardType)) << "seed " << seed;
    world->DestroyImmediate(obj);
  }
  // The sets must match exactly over the 120 seeds: an amount that never came up fails just like
  // one out of range.
  EXPECT_EQ(counts[SignInGiftType::MedicalBag], (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(counts[SignInGiftType::Ticket], (std::set<int>{1, 2}));
  EXPECT_EQ(counts[SignInGiftType::Grenade], (std::set<int>{1, 2}));
  EXPECT_EQ(counts.size(), 3u);
}

TEST_F(FreeReward, AWatchedVideoPaysTheItemAndTheNoticeTakesTheOfferAway) {
  // With another pop-up below the offer, that one must stay.
  for (bool popUpBelow : {false, true}) {
    SCOPED_TRACE(popUpBelow ? "coins-short pop-up below" : "alone");
    if (popUpBelow) mc->HttpPush(UIType::MoreMoneyPlane);
    FreeRewardPlane* offer = Offer();
    const SignInGiftType type = offer->rewardType;
    const int num = offer->num;
    const std::vector<int> before = Items();
    Tap(offer->sureBtn.get());
    ASSERT_TRUE(net->isShowing()) << "the video plays";
    // Long enough for the video to finish, the item to be paid and the notice to open by itself.
    Seconds(5.5f);
    EXPECT_EQ(Items(), Plus(before, type, num));
    ASSERT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane);
    ReceiveRewardPlane* notice = ReceiveRewardPlane::Instance;
    EXPECT_EQ(notice->_recieveNumTxt->text, "x" + std::to_string(num));
    EXPECT_EQ(notice->_recieveGunImg->gameObject()->activeSelf(), type != SignInGiftType::Ticket);
    EXPECT_EQ(notice->_recieveTicketImg->gameObject()->activeSelf(), type == SignInGiftType::Ticket);
    // Close is ignored while the notice's first pop-in runs, so the tap waits for it to end.
    Seconds(0.7f);
    Tap(ButtonIn(notice->gameObject(), "Button_Close"));
    // A single close leaves neither notice nor offer on the stack, just the pop-up that was there
    // first.
    EXPECT_EQ(mc->httpWindowStack(), popUpBelow ? std::vector<UIType>{UIType::MoreMoneyPlane} : std::vector<UIType>{});
    Seconds(1);
    EXPECT_FALSE(offer->gameObject()->activeInHierarchy());
    if (popUpBelow) mc->HttpPop(nullptr);
    Seconds(1.5f);  // the next video loads
  }
}

TEST_F(FreeReward, NoVideoOrAnAbortedOneChangesNothingAndCancelCloses) {
  FreeRewardPlane* offer = Offer();
  const std::vector<int> before = Items();
  Tap(offer->sureBtn.get());
  ASSERT_TRUE(net->isShowing());
  Frame();
  net->RequestClose();
  // Half a second closes the aborted video but is too short to load the next, which sets up the
  // tap with nothing to show.
  Seconds(0.5f);
  EXPECT_FALSE(net->isShowing());
  EXPECT_FALSE(ads->IsRewardLoaded()) << "the next one is still loading";
  Tap(offer->sureBtn.get());
  EXPECT_FALSE(net->isShowing()) << "nothing to show";
  // Longer than the 5.5 s in which a watched video pays out, so a late reward would show in the
  // counts.
  Seconds(6);
  EXPECT_EQ(Items(), before);
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::FreeRewardPlane);
  Tap(offer->cancelBtn.get());
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::UnKnown);
}

// ---- quit confirmation ---------------------------------------------------------

class QuitWindow : public NoticesWorld {
 protected:
  void SetUp() override { Boot(true); }
  GameObject* Open() {
    mc->Push(UIType::GameQuitPlane);
    Seconds(0.7f);
    return world->Find("GameQuitPlane");
  }
};

TEST_F(QuitWindow, CancelGoesBackAndQuitQuitsATenthOfASecondLater) {
  GameObject* w = Open();
  ASSERT_NE(w, nullptr);
  Tap(ButtonIn(w, "Button_QuitCancelGame"));
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::UnKnown);
  Seconds(1);
  EXPECT_FALSE(world->quitRequested());

  w = Open();
  Tap(ButtonIn(w, "Button_QuitGame"));
  EXPECT_FALSE(world->quitRequested()) << "not at once";
  Seconds(0.05f);
  EXPECT_FALSE(world->quitRequested());
  // The two waits bracket the tenth of a second: 0.05 s is short of it, 0.12 s in total is past
  // it.
  Seconds(0.07f);
  EXPECT_TRUE(world->quitRequested());
}

// ---- rate us ---------------------------------------------------------------------

class RateUs : public NoticesWorld {
 protected:
  // Looked up on each call instead of kept, because the tests boot more than once. A null result
  // is allowed: Shown then answers false.
  RateUsPanel* Panel() const { return world->FindObjectOfType<RateUsPanel>(true); }
  bool Shown() const { return Panel() && Panel()->gameObject()->activeInHierarchy(); }
};

TEST_F(RateUs, TheGameAsksThroughThePopUpWhereverItRuns) {
  struct Case {
    const char* where;
    bool menu, tagged;
    std::string parent;
  };
  for (Case c : {Case{"menu", true, false, "UIRootHelp"}, Case{"match with a UIRoot", false, true, "HUD"},
                 Case{"bare match", false, false, ""}}) {
    SCOPED_TRACE(c.where);
    Boot(c.menu);
    ASSERT_TRUE(RatingPrompt::IsInstalled()) << "the notices put the pop-up behind the rating prompt";
    if (c.tagged) {
      GameObject* hud = world->CreateObject("HUD");
      hud->tag = "UIRoot";
      hud->AddComponent<Canvas>();
    }
    RatingPrompt::Get().ShowRateUs();
    ASSERT_TRUE(Shown());
    Transform* parent = Panel()->transform()->parent();
    // A missing parent reads as an empty name, which is what the bare match expects: the pop-up
    // then stands on its own canvas.
    EXPECT_EQ(parent ? parent->gameObject()->name : "", c.parent);
    if (!parent) {
      EXPECT_GT(Panel()->GetComponent<Canvas>()->sortingOrder, 40) << "above the results panel";
    }
    Frame();
    Tap(ButtonIn(Panel()->gameObject(), "Button_Later"));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(archive().GetIsRateUsFiveStars(), 0);
    RatingPrompt::Get().ShowRateUs();
    EXPECT_TRUE(Shown()) << "asked again after \"later\", the same pop-up comes back";
    EXPECT_EQ(world->FindObjectsOfType<RateUsPanel>(true).size(), 1u);
  }
}

TEST_F(RateUs, AnAnswerStoresItsFlagsAndStopsTheAutomaticAsk) {
  struct Case {
    const char* button;
    int rated;
    bool ratedBad;
  };
  for (Case c : {Case{"Button_RateNow", 1, false}, Case{"Button_Feedback", 1, true}}) {
    SCOPED_TRACE(c.button);
    Boot(false);
    int storeOpened = 0;
    testsupport::ScopedListener store(EventStringEnum::OnOpenStorePage, [&] { ++storeOpened; });
    RatingPrompt::Get().ShowRateUs();
    Frame();
    Tap(ButtonIn(Panel()->gameObject(), c.button));
    // Stops counting here, so storeOpened covers the tap alone and not the asks that follow.
    store.Reset();
    EXPECT_FALSE(Shown());
    // Both buttons store 1, which is what marks the question as answered; the session's
    // isRatedUsBad flag tells feedback apart from a rating.
    EXPECT_EQ(archive().GetIsRateUsFiveStars(), c.rated);
    EXPECT_EQ(MatchSession::Instance().isRatedUsBad, c.ratedBad);
    EXPECT_EQ(storeOpened, c.ratedBad ? 0 : 1);

    RatingPrompt::Get().ShowRateUs();
    EXPECT_FALSE(Shown()) << "answered: the automatic ask stays away";
    RatingPrompt::Get().ShowRateUs(true);
    EXPECT_TRUE(Shown()) << "the hub's rate button shows it all the same";
  }
}

}  // namespace
}  // namespace noticetest
