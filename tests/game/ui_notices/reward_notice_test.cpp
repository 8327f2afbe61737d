// The reward notice and the coins-short pop-up in the menu, from their
// shipped templates.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "tests/game/ui_notices/NoticesFixture.h"

namespace noticetest {
namespace {

// Opens the reward notice through the pop-up stack, fills it with ShowRecievedPlane, then reads
// its text, pictures, scale and sounds as simulated time passes. The timings hang on the pop-in:
// the scale starts at 0, overshoots 1 and has settled by 0.65 s, when the coin sound has played
// and the first notice may be closed. The coins-short pop-up uses the same stack, to check that a
// notice takes its place and that its own button closes it.
class RewardNotice : public NoticesWorld {
 protected:
  void SetUp() override { Boot(true); }

  // Reads Instance right after the push with no frame between, so the window must be available as
  // soon as the push returns. Kind, text and callback are set afterwards by ShowRecievedPlane.
  ReceiveRewardPlane* Open(SignInGiftType kind, int num, const std::string& name = "", const std::string& sprite = "",
                           std::function<void()> cb = nullptr) {
    mc->HttpPush(UIType::RecieveRewardPlane);
    ReceiveRewardPlane* n = ReceiveRewardPlane::Instance;
    EXPECT_NE(n, nullptr);
    if (n) n->ShowRecievedPlane(kind, num, name, sprite, std::move(cb));
    return n;
  }
  // The one picture shown, by object name ("" when none).
  static std::string PictureShown(ReceiveRewardPlane* n) {
    // Several active pictures are joined with a plus, so an extra one is named in the mismatch, as
    // in Image_Coin+Image_Gun.
    std::string shown;
    for (Image* i : {n->_recieveCoinImg.get(), n->_recieveGunImg.get(), n->_recieveCharacterImg.get(),
                     n->_recieveMovieImg.get(), n->_recieveTicketImg.get()})
      if (i->gameObject()->activeSelf()) shown += (shown.empty() ? "" : "+") + i->gameObject()->name;
    return shown;
  }
  Button* Close(ReceiveRewardPlane* n) { return ButtonIn(n->gameObject(), "Button_Close"); }
  bool NoticeOpen() const { return mc->GetCurrentHTTPUIType() == UIType::RecieveRewardPlane; }
};

TEST_F(RewardNotice, CoinsReadXAmountAndTheCoinSoundWaitsForThePopInToEnd) {
  ReceiveRewardPlane* n = Open(SignInGiftType::Coin, 2500);
  EXPECT_EQ(n->_recieveNumTxt->text, "x2500");
  EXPECT_EQ(PictureShown(n), "Image_Coin");
  EXPECT_FLOAT_EQ(n->_doAnimationTrans->localScale.x, 0.f);

  Seconds(0.3f);
  EXPECT_GT(n->_doAnimationTrans->localScale.x, 0.8f) << "growing towards 1.5";
  // The waits add up to 0.3, 0.55 and 0.65 s after opening: still growing, in the overshoot, and
  // at rest.
  Seconds(0.25f);
  EXPECT_GT(n->_doAnimationTrans->localScale.x, 1.1f) << "past 1 and settling back";
  EXPECT_EQ(EffectsStarted("Sound_GetCoin"), 0) << "no coin sound during the pop-in";
  EXPECT_FALSE(n->isCanClosedRecievePlane());

  Seconds(0.1f);
  EXPECT_FLOAT_EQ(n->_doAnimationTrans->localScale.x, 1.f);
  EXPECT_EQ(EffectsStarted("Sound_GetCoin"), 1);
  EXPECT_TRUE(n->isCanClosedRecievePlane());
}

TEST_F(RewardNotice, EachKindShowsItsPictureAndText) {
  struct Case {
    SignInGiftType kind;
    int num;
    std::string name, sprite;
    std::string text, picture;
  };
  const std::string grenade = "UIInterface/HUD/PickGrenade";
  // The edge rows: a movie reads x1 whatever its number (7 here), a sprite path that does not load
  // hides the gun picture but keeps the name, and the unknown kind 42 shows neither text nor
  // picture.
  const std::vector<Case> cases = {
      {SignInGiftType::Movie, 7, "", "", "x1", "Image_Movie"},
      {SignInGiftType::Ticket, 3, "", "", "x3", "Image_Ticket"},
      {SignInGiftType::Grenade, 2, "", grenade, "x2", "Image_Gun"},
      {SignInGiftType::MedicalBag, 4, "", "", "x4", ""},
      {SignInGiftType::Gun, 1, "AK47", grenade, "AK47", "Image_Gun"},
      {SignInGiftType::Gun, 1, "AWP", "NoSuch/Sprite", "AWP", ""},
      {SignInGiftType::Character, 1, "Viper", grenade, "Viper", "Image_Character"},
      {static_cast<SignInGiftType>(42), 9, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.picture);
    ReceiveRewardPlane* n = Open(c.kind, c.num, c.name, c.sprite);
    EXPECT_EQ(n->_recieveNumTxt->text, c.text);
    EXPECT_EQ(PictureShown(n), c.picture);
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(n->_doAnimationTrans->localScale.x, 1.f) << "every kind pops in";
    // Closed by a direct call once the pop-in is over, so the next row starts from a closed
    // notice.
    n->OnClickedCloseRecievedBtn();
  }
  EXPECT_EQ(EffectsStarted("Sound_GetCoin"), 0) << "only coins chime";
}

TEST_F(RewardNotice, CloseIsIgnoredDuringTheFirstPopInAndWorksAtOnceLater) {
  ReceiveRewardPlane* n = Open(SignInGiftType::Coin, 100);
  Seconds(0.3f);
  Tap(Close(n));
  EXPECT_TRUE(NoticeOpen()) << "the first pop-in is still running";
  Seconds(0.4f);
  Tap(Close(n));
  EXPECT_FALSE(NoticeOpen());

  Seconds(1);
  Open(SignInGiftType::Ticket, 1);
  // As far into the pop-in as the ignored tap above, but the permission to close gained by the
  // first notice still holds.
  Seconds(0.3f);
  Tap(Close(n));
  EXPECT_FALSE(NoticeOpen()) << "from the second notice on, close works during the pop-in";
}

TEST_F(RewardNotice, ANoticeReplacesTheCoinsShortPopUp) {
  mc->HttpPush(UIType::MoreMoneyPlane);
  Seconds(0.2f);
  Open(SignInGiftType::Coin, 500);
  // Checked before any time passes: the stack changes at once, while the closing itself gets the
  // second that follows.
  EXPECT_EQ(mc->httpWindowStack(), std::vector<UIType>{UIType::RecieveRewardPlane});
  Seconds(1);
  GameObject* moreMoneyPanel = world->Find("MoreMoneyPlanePanel");
  EXPECT_EQ(moreMoneyPanel, nullptr) << "the coins-short pop-up closed";
}

TEST_F(RewardNotice, TheCoinsShortPopUpClosesFromItsButton) {
  mc->HttpPush(UIType::MoreMoneyPlane);
  Seconds(0.7f);
  GameObject* popUp = world->Find("MoreMoneyPlane");
  ASSERT_NE(popUp, nullptr);
  Tap(ButtonIn(popUp, "Button_Close"));
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::UnKnown);
  EXPECT_EQ(EffectsStarted("Sound_Button"), 1) << "the close button clicks";
}

// Mended: the callback stored with a notice runs once, when it closes; a
// later notice opened without one runs nothing.
TEST_F(RewardNotice, ACallbackRunsOnceWithItsOwnNotice) {
  int ran = 0;
  ReceiveRewardPlane* n = Open(SignInGiftType::Coin, 100, "", "", [&] { ++ran; });
  Seconds(0.7f);
  // A second reward shown before closing keeps the first one's callback.
  n->ShowRecievedPlane(SignInGiftType::Ticket, 1, "", "", nullptr);
  EXPECT_TRUE(n->hasCallBack());
  n->OnClickedCloseRecievedBtn();
  EXPECT_EQ(ran, 1);
  // The stored callback is dropped once it has run, which keeps a later notice from running it
  // again.
  EXPECT_FALSE(n->hasCallBack());

  Seconds(1);
  Open(SignInGiftType::Coin, 200);
  Seconds(0.7f);
  // n is still the pointer from the first Open: the notice's object outlives its closing and is
  // used again.
  n->OnClickedCloseRecievedBtn();
  EXPECT_EQ(ran, 1) << "no stale callback from the earlier notice";
  EXPECT_FALSE(NoticeOpen());
}

}  // namespace
}  // namespace noticetest
