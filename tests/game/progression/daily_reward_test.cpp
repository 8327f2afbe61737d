// The daily reward calendar in the real menu: what a press pays (plain and by
// video), when days become ready, the restart after day 4 and the tips.
#include "progression_fixture.h"

#include "engine/ui/Text.h"
#include "game/data/GamePlayData.h"
#include "game/progression/DailyRewardSystem.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "game/ui/notices/Tips.h"

namespace progtest {
namespace {

ArchiveData& archive() { return ArchiveData::GetInstance(); }

class DailyTest : public MenuFixture {
 protected:
  // The menu on a first start: the calendar opens by itself.
  void Open() {
    EnterMenu();
    ASSERT_EQ(mc->GetCurrentUIType(), UIType::SignPlane);
    daily = Window<DailyRewardSystem>(UIType::SignPlane);
    ASSERT_NE(daily, nullptr);
    Seconds(0.8f);
  }
  // Leaves the menu and comes back `days` days later with the calendar shown.
  void ComeBack(int days, int seconds = 0) {
    // Going through another scene makes the menu and its calendar anew, so the days are judged
    // against the clock moved below and not by the old window's state.
    ASSERT_TRUE(scenes->LoadScene("Elsewhere"));
    Frame();
    now = now.AddDays(days).AddSeconds(seconds);
    EnterMenu();
    // The calendar is pushed by hand, so the test does not depend on it opening by itself on a
    // later visit.
    mc->Push(UIType::SignPlane);
    daily = Window<DailyRewardSystem>(UIType::SignPlane);
    ASSERT_NE(daily, nullptr);
    Seconds(0.8f);
  }
  // Collects with the plain button or through a watched video.
  void Collect(bool byVideo) {
    if (!byVideo) {
      Tap(UIType::SignPlane, "Button_Collect");
      return;
    }
    Tap(UIType::SignPlane, "Button_Double");
    ASSERT_TRUE(net->isShowing());
    // Long enough for the video to finish, since the reward is paid only for a watched one.
    Seconds(2.5f);
  }
  std::string NoticeText() const { return ReceiveRewardPlane::Instance->_recieveNumTxt->text; }
  std::string TipText() const {
    std::string out;
    // With several tips present the last one found wins; with none the result is an empty string.
    for (Tips* t : w->FindObjectsOfType<Tips>())
      if (t->stringContent) out = t->stringContent->text;
    return out;
  }
  // Weapon ids count from one, so id 13 is element 12. The reference lets a test change ownership
  // in place.
  WeaponItem& Weapon(int id) { return WeaponManager::Instance->weapons[static_cast<size_t>(id - 1)]; }
  DailyRewardSystem* daily = nullptr;
};

TEST_F(DailyTest, TheFirstDayPays5000CoinsOr10000ByVideoWithTheNoticeAndTwoSaveVersions) {
  for (bool byVideo : {false, true}) {
    SCOPED_TRACE(byVideo ? "video" : "plain");
    // Cleared before the world is made, so the second round is a first start again and the
    // calendar opens by itself with day 1 unpaid.
    Prefs::DeleteAll();
    MakeWorld();
    InstallAds(true);
    Open();
    const int version = archive().GetLocalSavedVersion();
    Collect(byVideo);
    const int coins = byVideo ? 10000 : 5000;
    EXPECT_EQ(archive().GetPlayerMoney(), coins);
    EXPECT_EQ(archive().GetLocalSavedVersion(), version + 2) << "UseMoney and one more raise";
    EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane);
    EXPECT_EQ(NoticeText(), "x" + std::to_string(coins));
    EXPECT_EQ(Prefs::GetString("Day1Bonus"), "true");
    EXPECT_TRUE(mc->windowStack().empty()) << "the calendar closes after a collection";
  }
}

TEST_F(DailyTest, SixDaysLaterOnePressCollectsDaysTwoToSevenAndShowsOnlyTheSecondWeapon) {
  for (bool byVideo : {false, true}) {
    SCOPED_TRACE(byVideo ? "video" : "plain");
    Prefs::DeleteAll();
    // The first round moved the clock six days on; both rounds have to start from the same date.
    now = DateTime{2026, 3, 15, 10, 0, 0};
    MakeWorld();
    InstallAds(true);
    Open();
    Collect(false);
    Seconds(1.f);
    // Day n becomes ready n - 1 days after the calendar starts, so six days later day 7 has just
    // come due and days 2 to 7 are all open.
    ComeBack(6);
    const int before = archive().GetPlayerMoney();
    Collect(byVideo);
    // Days 2 to 7 hold 53000 coins together and the video doubles them to 106000. Weapons are not
    // doubled: the star count below is 1 in both rounds.
    EXPECT_EQ(archive().GetPlayerMoney() - before, byVideo ? 106000 : 53000);
    EXPECT_TRUE(Weapon(13).owned);
    EXPECT_TRUE(Weapon(14).owned);
    EXPECT_EQ(Weapon(14).stars, 1);
    EXPECT_EQ(archive().GetFirstWeaponIndex(), 14) << "the last weapon of the press is equipped";
    EXPECT_EQ(NoticeText(), "M249") << "the notice shows the second weapon, not the coins";
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(Prefs::GetString(DailyRewardSystem::BonusKey(d)), "true") << d;
    for (int id : {13, 14}) {  // the next test round starts without them
      Weapon(id).owned = false;
      Weapon(id).stars = 0;
    }
    // Resetting the fields changes only the list in memory; the save carries the reset over to the
    // next round.
    WeaponManager::Instance->Save2File(false);
  }
}

TEST_F(DailyTest, ADayExactlyWholeDaysAheadIsNotReadyAndBecomesReadyWhenItsTimeComes) {
  Open();
  Collect(false);
  Seconds(1.f);
  ComeBack(0, 86399);  // a second short of day 2
  // The array is indexed by the day number itself, so [2] is day 2.
  EXPECT_FALSE(daily->isRewardReady[2]);
  const int before = archive().GetPlayerMoney();
  Tap(UIType::SignPlane, "Button_Collect");
  EXPECT_EQ(archive().GetPlayerMoney(), before);
  EXPECT_EQ(TipText(), "Reward Collected") << "nothing ready";
  // The clock now stands 86399 + 1 = 86400 seconds after the start. Day 2 is ready at the exact
  // second, while day 3, due at 172800, is still a day away.
  ComeBack(0, 1);  // day 2's time itself
  EXPECT_TRUE(daily->isRewardReady[2]);
  EXPECT_FALSE(daily->isRewardReady[3]) << "day 3 lies one whole day ahead";
}

TEST_F(DailyTest, ASecondPressSaysRewardCollectedInThePlayersLanguage) {
  struct Case {
    GameLanguage language;
    const char* tip;
  };
  for (Case c :
       {Case{GameLanguage::English, "Reward Collected"}, Case{GameLanguage::Japanese, "集められた報酬"},
        Case{GameLanguage::ChineseSimplified, "奖励已领取"}, Case{GameLanguage::ChineseTraditional, "獎勵已領取"},
        Case{GameLanguage::Portuguese, "Recompensa Coletada"}})
    EXPECT_EQ(DailyRewardSystem::CollectedTip(c.language), c.tip);

  Open();
  // Called directly, because the calendar closes after a collection and its button could not be
  // tapped a second time.
  daily->GetBonus(false);
  const int coins = archive().GetPlayerMoney();
  daily->GetBonus(false);
  EXPECT_EQ(archive().GetPlayerMoney(), coins);
  EXPECT_EQ(TipText(), "Reward Collected");
}

TEST_F(DailyTest, WithoutAVideoTheDoubleButtonSaysSoAndCollectsNothing) {
  InstallAds(false);
  Open();
  Tap(UIType::SignPlane, "Button_Double");
  EXPECT_EQ(TipText(), "Ads No Fill");
  EXPECT_EQ(archive().GetPlayerMoney(), 0);
  // An unpaid day is stored as the text "false", not left without a key.
  EXPECT_EQ(Prefs::GetString("Day1Bonus"), "false");
}

TEST_F(DailyTest, WithDaysOneToFourCollectedTheNextCalendarStartsEvenIfFiveToSevenWereNot) {
  Open();
  Collect(false);
  Seconds(1.f);
  // Day 4 is due three days after the start and day 5 after four, so this press leaves days 5 to 7
  // unpaid.
  ComeBack(3);  // days 2 to 4 are ready
  Collect(false);
  Seconds(1.f);
  for (int d = 1; d <= 4; ++d) ASSERT_EQ(Prefs::GetString(DailyRewardSystem::BonusKey(d)), "true") << d;
  EXPECT_EQ(Prefs::GetString(DailyRewardSystem::BonusKey(5)), "false");
  // Four days after the start day 5 of the old calendar would be due. Since days 1 to 4 are paid,
  // the calendar starts over instead, which is why day 5 is not ready below.
  ComeBack(1);  // the window is made again: a new calendar from now
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(Prefs::GetString(DailyRewardSystem::BonusKey(d)), "false") << d;
  // Day d is due d - 1 days after the new start: day 2 after one day, day 7 after six.
  for (int d = 2; d <= 7; ++d) EXPECT_EQ(LoadDateTime(DailyRewardSystem::TimeKey(d)), now.AddDays(d - 1)) << d;
  EXPECT_FALSE(daily->isRewardReady[5]) << "day 5 of the old calendar is gone";
  const int before = archive().GetPlayerMoney();
  Collect(false);
  EXPECT_EQ(archive().GetPlayerMoney() - before, 5000) << "day 1 again";
}

TEST_F(DailyTest, AnUnreadableDayTimeIsLoggedAndWaitsItsFullSpanAgain) {
  Open();
  Prefs::SetString(DailyRewardSystem::TimeKey(3), "soon");
  // Capturing has to begin before the return to the menu, because the stored times are read while
  // the calendar is being made.
  LogCapture log;
  ComeBack(0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "day3Time"));
  // The full span of day 3 is 3 - 1 = 2 days, counted from the moment the text could not be read.
  EXPECT_EQ(LoadDateTime(DailyRewardSystem::TimeKey(3)), now.AddDays(2));
}

}  // namespace
}  // namespace progtest
