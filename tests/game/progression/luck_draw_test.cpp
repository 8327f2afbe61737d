// The lucky draw in the real menu: the wheel's speeds, ticks and blink on a
// fixed clock, where spins stop, what they pay, the button's states and the
// days of the free and video spins.
#include <set>

#include "progression_fixture.h"

#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/progression/LuckDraw.h"
#include "game/progression/LuckDrawItem.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/ui/notices/ReceiveRewardPlane.h"

namespace progtest {
namespace {

ArchiveData& archive() { return ArchiveData::GetInstance(); }

class LuckDrawTest : public MenuFixture {
 protected:
  void Open() {
    Prefs::SetString("Day1Bonus", "true");
    EnterMenu();
    mc->Push(UIType::LuckDrawPlane);
    Seconds(0.8f);
    plane = Window<LuckDrawPlane>(UIType::LuckDrawPlane);
    ASSERT_NE(plane, nullptr);
    wheel = plane->_currentLuckDraw.get();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->items().size(), 12u);
  }
  WeaponItem& Weapon(int id) { return WeaponManager::Instance->weapons[static_cast<size_t>(id - 1)]; }
  // Runs the spin to its end and closes the notice; returns the slot it stopped on.
  int SpinToTheEnd() {
    EXPECT_TRUE(wheel->spinning());
    EXPECT_TRUE(Until([&] { return !wheel->spinning(); }, 30.f));
    const int stopped = wheel->_currentSelectedIndex;
    EXPECT_TRUE(Until([&] { return mc->GetCurrentHTTPUIType() == UIType::RecieveRewardPlane; }, 3.f));
    Seconds(0.8f);  // the notice pops in
    ReceiveRewardPlane::Instance->OnClickedCloseRecievedBtn();
    Seconds(0.8f);  // the notice closes (its panel takes touches until then)
    return stopped;
  }
  LuckDrawPlane* plane = nullptr;
  LuckDraw* wheel = nullptr;
};

TEST_F(LuckDrawTest, FrameByFrameTheWheelSpeedsUpToFiveSlowsToOneTicksEachStepAndBlinksItsPrize) {
  Open();
  int taskDraws = 0;
  const ListenerId id = Events().AddEventListener(EventStringEnum::OnTaskCount, [&](int type, int n) {
    if (type == 7) taskDraws += n;
  });
  // Idle: the light walks at one slot a second without a sound.
  const int idleFrom = wheel->_currentSelectedIndex;
  Seconds(2.05f);
  EXPECT_EQ(wheel->_currentSelectedIndex, (idleFrom + 2) % 12);
  EXPECT_EQ(plane->tickSounds, 0);

  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_EQ(taskDraws, 1);
  Events().RemoveEventListener(EventStringEnum::OnTaskCount, id);
  ASSERT_TRUE(wheel->spinning());
  EXPECT_FALSE(plane->_isCanChangeOrClosedLuckDrawPlane) << "locked while it spins";
  float peak = 0;
  double t = 0, reachedFive = -1, backToOne = -1;
  int steps = 0, lit = wheel->_currentSelectedIndex;
  while (wheel->spinning() && t < 40) {
    Frame();
    t += kDt;
    const float speed = wheel->_middleRotateSpeed;
    peak = std::max(peak, speed);
    if (reachedFive < 0 && speed >= 5.f) reachedFive = t;
    if (reachedFive > 0 && backToOne < 0 && speed <= 1.f) backToOne = t;
    if (wheel->_currentSelectedIndex != lit) {
      ++steps;
      lit = wheel->_currentSelectedIndex;
    }
    // Never faster than the top speed plus one frame's change, never slower than the bottom one.
    ASSERT_LE(speed, 5.f + 1.5f * kDt);
    ASSERT_GE(speed, 1.f - 1.5f * kDt);
  }
  ASSERT_FALSE(wheel->spinning());
  EXPECT_NEAR(reachedFive, 4.0, 0.1) << "1 -> 5 slots a second at 1 per second";
  EXPECT_NEAR(backToOne, 8.0, 0.15) << "and back to 1 in as long";
  EXPECT_GE(peak, 5.f);
  EXPECT_EQ(plane->tickSounds, steps) << "every step of a spin ticks";
  EXPECT_EQ(wheel->ticks, steps);
  EXPECT_EQ(lit, 3) << "the first prize slot while its shotgun is missing";
  EXPECT_LE(t, 8.0 + 13.0) << "at most one more round at the slowest speed";

  // The blink: six counts 0.2 s apart, the win sound at the first, the prize at the last.
  LuckDrawItem* prize = wheel->items()[3].get();
  std::vector<bool> frames;
  std::vector<int> wins;
  for (int i = 0; i < 6; ++i) {
    Seconds(0.2f);
    frames.push_back(prize->selected());
    wins.push_back(plane->winSounds);
  }
  EXPECT_EQ(wins, (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(frames, (std::vector<bool>{false, true, false, true, false, true})) << "toggled five times, then shown";
  EXPECT_EQ(mc->GetCurrentHTTPUIType(), UIType::RecieveRewardPlane) << "paid after about 1.2 s";
  EXPECT_TRUE(plane->_isCanChangeOrClosedLuckDrawPlane) << "the notice unlocks the window";
  EXPECT_TRUE(Weapon(8).owned);
  EXPECT_EQ(Weapon(8).stars, 1);
  EXPECT_EQ(archive().GetFirstWeaponIndex(), 8);
  Seconds(0.8f);
  ReceiveRewardPlane::Instance->OnClickedCloseRecievedBtn();
  Frame();
  EXPECT_TRUE(wheel->_isNormalRotateSpeed) << "closing the notice sets the wheel walking again";
}

TEST_F(LuckDrawTest, EverySpinStopsOnSlotThreeWhileItsShotgunIsMissingAndOwnedGunsAreNeverDrawn) {
  Open();
  archive().SetPlayerTickets(3);
  Prefs::SetString(LuckDrawPlane::kFreeDateKey, "2026-03-15");  // today's free spin is used
  for (int i = 0; i < 2; ++i) {
    Weapon(8).owned = false;  // each spin pays the shotgun; take it back to spin for it again
    Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
    EXPECT_EQ(SpinToTheEnd(), 3);
  }
  EXPECT_EQ(archive().GetPlayerTickets(), 1) << "one ticket a spin";

  // Every gun owned: the draw never lands on a gun slot.
  for (auto& item : wheel->items())
    if (WeaponItem* wpn = item->RewardWeapon()) wpn->owned = true;
  std::set<int> drawn;
  for (int i = 0; i < 400; ++i) drawn.insert(wheel->GetLuckDrawItemIndex());
  for (auto& item : wheel->items())
    EXPECT_EQ(drawn.count(item->itemIndex) > 0, item->giftType != SignInGiftType::Gun) << "slot " << item->itemIndex;
}

TEST_F(LuckDrawTest, WithEveryWeightZeroTheErrorIsLoggedAndTheSpinStopsOnSlotZero) {
  Open();
  Weapon(8).owned = true;
  for (auto& item : wheel->items()) item->drawWeight = 0;
  LogCapture log;
  EXPECT_EQ(wheel->GetLuckDrawItemIndex(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "choose Index = -1 : middleWeight 0"));
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_EQ(SpinToTheEnd(), 0);
}

TEST_F(LuckDrawTest, ATargetIsMappedToItsPlaceOnTheRingAndOneWithNoPlaceStopsOnSlotZero) {
  Open();
  // Slot indexes with gaps: the drawn itemIndex 40 sits at ring position 5.
  Weapon(8).owned = true;
  for (auto& item : wheel->items()) item->drawWeight = 0;
  wheel->items()[5]->drawWeight = 1;
  wheel->items()[5]->itemIndex = 40;
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_EQ(wheel->_chooseLuckDrawItemIndex, 5);
  EXPECT_EQ(SpinToTheEnd(), 5) << "it stops instead of waiting for a position 40 that never comes";

  // The first prize's slot 3 is on no place of a ring numbered from 10.
  Weapon(8).owned = false;
  for (auto& item : wheel->items()) item->itemIndex += 10;
  archive().SetPlayerTickets(1);
  LogCapture log;
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no slot has itemIndex 3"));
  EXPECT_EQ(SpinToTheEnd(), 0);
}

TEST_F(LuckDrawTest, TheWheelStopsWithinBoundedTimeOnEverySlotAsTarget) {
  Open();
  for (int target = 0; target < 12; ++target) {
    SCOPED_TRACE(target);
    wheel->StartLuckDraw();
    wheel->_chooseLuckDrawItemIndex = target;
    double t = 0;
    while (wheel->spinning() && t < 60) {
      Frame();
      t += kDt;
    }
    EXPECT_FALSE(wheel->spinning());
    EXPECT_EQ(wheel->_currentSelectedIndex, target);
    EXPECT_LE(t, 8.0 + 12.0 + 1.0);
    Seconds(1.4f);  // the blink and the notice
    ReceiveRewardPlane::Instance->OnClickedCloseRecievedBtn();
    Frame();
  }
}

TEST_F(LuckDrawTest, PrizesPayByKindAndAGunSlotWithoutAWeaponPays30000Coins) {
  Open();
  struct Case {
    SignInGiftType type;
    int num;
    bool withWeapon;
    int coins, grenades, medkits;
    const char* shown;
  };
  const Case cases[] = {{SignInGiftType::Coin, 2000, false, 2000, 0, 0, "x2000"},
                        {SignInGiftType::Grenade, 3, false, 0, 3, 0, "x3"},
                        {SignInGiftType::MedicalBag, 2, false, 0, 0, 2, "x2"},
                        {SignInGiftType::Gun, 1, false, 30000, 0, 0, "x30000"},
                        {SignInGiftType::Gun, 1, true, 0, 0, 0, "AK47"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    archive().SetPlayerMoney(0);
    archive().SetGrenadeNum(0);
    archive().SetHealthNum(0);
    plane->RecieveDayReward(c.type, c.num, true, c.withWeapon ? &Weapon(5) : nullptr);
    EXPECT_EQ(archive().GetPlayerMoney(), c.coins);
    EXPECT_EQ(archive().GetGrenadeNum(), c.grenades);
    EXPECT_EQ(archive().GetHealthNum(), c.medkits);
    EXPECT_EQ(ReceiveRewardPlane::Instance->_recieveNumTxt->text, c.shown);
    Seconds(0.8f);
    ReceiveRewardPlane::Instance->OnClickedCloseRecievedBtn();
    Frame();
  }
  EXPECT_TRUE(Weapon(5).owned);
  EXPECT_EQ(archive().GetFirstWeaponIndex(), 5);
}

TEST_F(LuckDrawTest, TheButtonShowsFreeTicketsVideosThenTheCountdownAndTheHintWaitsForTheFirstFreeSpin) {
  InstallAds(true);
  Open();
  Text* label = wheel->contentText.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "FREE SPIN");
  EXPECT_TRUE(wheel->_turtoTipObj->activeSelf());

  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_FALSE(wheel->_turtoTipObj->activeSelf()) << "the first free spin is taken";
  EXPECT_EQ(archive().GetHasTicketsSpin(), 1);
  SpinToTheEnd();
  EXPECT_EQ(label->text, "3 / 3") << "no tickets: the video spins";
  EXPECT_TRUE(wheel->watchImg->activeSelf());
  archive().SetPlayerTickets(2);
  wheel->UpdateFreeLuckDrawBtnState();
  EXPECT_EQ(label->text, "x2");
  archive().SetPlayerTickets(0);

  // Three videos, then the countdown to a day after the free spin.
  for (int i = 0; i < 3; ++i) {
    Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
    ASSERT_TRUE(Until([&] { return wheel->spinning(); }, 6.f)) << "video " << i;
    SpinToTheEnd();
  }
  EXPECT_EQ(archive().GetLastWatchMovieTimes(), 0);
  now = now.AddSeconds(3600 + 60 + 5);
  wheel->UpdateFreeLuckDrawBtnState();
  EXPECT_FALSE(wheel->startBtn->interactable);
  EXPECT_EQ(label->text, "22:58:55");
  EXPECT_EQ(LuckDraw::CountdownText(86399), "23:59:59");
  EXPECT_EQ(LuckDraw::CountdownText(-4), "00:00:00");
}

TEST_F(LuckDrawTest, TheFreeSpinComesBackOnEveryNewDateAndANewDayRestoresTheThreeVideoSpins) {
  Open();
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");  // 15 March
  SpinToTheEnd();
  EXPECT_FALSE(LuckDrawPlane::IsCanFreeLuckDrawToday());
  EXPECT_EQ(archive().GetLastFreeLuckDrawDay(), 15) << "the day of the month is still written";
  // Two video spins used on the 15th.
  archive().SetLastWatchMovieTimes(1);

  // The 15th of the next month is a new date.
  now = DateTime{2026, 4, 15, 9, 0, 0};
  EXPECT_TRUE(LuckDrawPlane::IsCanFreeLuckDrawToday());
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  EXPECT_EQ(archive().GetLastWatchMovieTimes(), 3) << "the free spin first: the videos come back too";
  SpinToTheEnd();
  // A save from before the full dates: the day of the month decides.
  Prefs::DeleteKey(LuckDrawPlane::kFreeDateKey);
  archive().SetLastFreeLuckDrawDay(14);
  EXPECT_TRUE(LuckDrawPlane::IsCanFreeLuckDrawToday());
  archive().SetLastFreeLuckDrawDay(15);
  EXPECT_FALSE(LuckDrawPlane::IsCanFreeLuckDrawToday());
}

TEST_F(LuckDrawTest, TheCloseButtonIsIgnoredWhileASpinRuns) {
  Open();
  Tap(UIType::LuckDrawPlane, "Button_LuckDraw");
  plane->OnClickCloseBtn();
  EXPECT_EQ(mc->GetCurrentUIType(), UIType::LuckDrawPlane);
  SpinToTheEnd();
  plane->OnClickCloseBtn();
  EXPECT_TRUE(mc->windowStack().empty());
}

}  // namespace
}  // namespace progtest
