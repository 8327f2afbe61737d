// The main menu hub in the real menu scene: what it opens on its own when the
// menu starts (first run, next level, lucky draw, shop, the offer rotation),
// the daily grenades, free coins for a video, the back key, the hint dots,
// the profile line, the buttons and the soldier behind them.

#include "hub_fixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/services/RatingPrompt.h"
#include "game/ui/notices/Tips.h"
#include "game/ui/hub/TaskHintSource.h"
#include "game/ui/hub/ZhenYingMouseDown.h"

namespace hubtest {
namespace {

// Drives the real menu scene and checks what the hub does by itself and in answer to presses. A
// test first prepares stored preferences, the archive and the `once` flags, then enters the menu,
// because the hub takes its opening decisions from them as it starts. Results are read from the
// main window stack, listed oldest first, from the separate pop-up list, from the hint dots and
// from the stored values. Many tests store a value under kDay1BonusKey beforehand: with no such
// key the daily rewards open on their own and hide the hub under test.
ArchiveData& archive() { return ArchiveData::GetInstance(); }

// ---- the automatic sequence ------------------------------------------------------

TEST_F(HubFixture, FirstRunOpensTheDailyRewardsATenthOfASecondAfterTheStart) {
  EnterMenu();
  EXPECT_TRUE(Shown(hub->_tiShiSignIn)) << "nothing collected yet";
  // The two waits bracket the delay: 0.05 s is still short of 0.1 s, and the further 0.07 s brings
  // the total to 0.12 s, just past it.
  Seconds(0.05f);
  EXPECT_TRUE(MainStack().empty()) << "not before 0.1 s";
  EXPECT_TRUE(hub->gameObject()->activeInHierarchy());
  Seconds(0.07f);
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::SignPlane});
  EXPECT_FALSE(hub->gameObject()->activeInHierarchy()) << "the hub is the main panel the window hides";
  EXPECT_TRUE(PopUps().empty());
  // Closing it shows the hub again, which does not run its sequence a second time.
  mc->Pop();
  // A full second is ten times the opening delay, so a sequence started again by showing the hub
  // would have put a window on the stack by now.
  Seconds(1.f);
  EXPECT_TRUE(hub->gameObject()->activeInHierarchy());
  EXPECT_TRUE(MainStack().empty());
}

TEST_F(HubFixture, ARecordedFirstDayOpensNothingAndItsDotFollowsTheRecord) {
  struct Case {
    const char* value;
    bool dot;
  };
  // Whether the key exists decides about the window, and its value decides about the dot: "false"
  // lights it, "true" does not.
  for (Case c : {Case{"false", true}, Case{"true", false}, Case{"", false}}) {
    SCOPED_TRACE(c.value);
    Prefs::SetString(MapChoosePlane::kDay1BonusKey, c.value);
    EnterMenuAndSettle();
    EXPECT_TRUE(MainStack().empty()) << "the key exists: the daily rewards do not open on their own";
    EXPECT_EQ(Shown(hub->_tiShiSignIn), c.dot);
  }
}

TEST_F(HubFixture, NextLevelOpensTheLevelSelectionAboveTheDailyRewards) {
  // The day-one key is left unset on purpose, so the daily rewards and the level selection are
  // both due on the same visit and their order can be checked.
  once->isToNextLevel = true;
  EnterMenuAndSettle();
  EXPECT_EQ(MainStack(), (std::vector<UIType>{UIType::SignPlane, UIType::MapChoosePlane}));
  EXPECT_FALSE(once->isToNextLevel) << "the flag is used up";
  // The next visit of the menu opens only what it has to.
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  // With the key now stored, a flag still set would be the one thing left to open the level
  // selection, so an empty stack shows that the first visit cleared it.
  EnterMenuAndSettle();
  EXPECT_TRUE(MainStack().empty());
}

TEST_F(HubFixture, LevelTwoWithMoreThan9999CoinsAndNoUpgradeOpensTheShop) {
  struct Case {
    int level, coins;
    bool upgraded, opens;
  };
  // The first row meets every condition. The second is one coin short of 10000, the third has an
  // upgrade already, and the fourth is at level 3, where even 50000 coins do not help.
  const Case cases[] = {
      {2, 10000, false, true}, {2, 9999, false, false}, {2, 10000, true, false}, {3, 50000, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", coins " << c.coins << ", upgraded " << c.upgraded);
    // The wipe takes the day-one key with it, so the key must be written again afterwards, or the
    // daily rewards would open in each case.
    Prefs::DeleteAll();
    Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
    archive().SetPlayerMoney(c.coins);
    if (c.upgraded) archive().SetFirstUpdateWeapon();
    GameConst::GetInstance().currentNormalMapLevel = c.level;
    EnterMenuAndSettle();
    EXPECT_EQ(MainStack() == std::vector<UIType>{UIType::ShopPlane}, c.opens);
    // A failed comparison above would also accept some other window on the stack, so the cases
    // that open nothing need this stricter check.
    if (!c.opens) {
      EXPECT_TRUE(MainStack().empty());
    }
  }
}

TEST_F(HubFixture, TheLuckyDrawOpensForHeldTicketsOnceAndAfterAMatchWhileItsPrizeIsMissing) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  archive().SetPlayerTickets(2);
  EnterMenuAndSettle();
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::LuckDrawPlane});
  // No spin has been made here. The value becomes 1 through the automatic opening itself, and that
  // is what keeps the next visit quiet although both tickets are still held.
  EXPECT_EQ(archive().GetFirstTimeTicketsSpin(), 1);
  EnterMenuAndSettle();
  EXPECT_TRUE(MainStack().empty()) << "tickets open it only the first time";

  // Back from a match: it opens while the ticket spin is unused and weapon 3 is not owned.
  once->isShowAdsFromSettlement = true;
  // The first-time mark is already 1, so the tickets cannot be the cause this time and the arrival
  // flag has to open the window.
  EnterMenuAndSettle();
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::LuckDrawPlane});
  EXPECT_FALSE(once->isShowAdsFromSettlement) << "the arrival step is used up";
  // Nothing in this test hands out weapon 3, so the used ticket spin alone must be enough to close
  // this second route.
  archive().SetHasTicketsSpin();
  once->isShowAdsFromSettlement = true;
  EnterMenuAndSettle();
  EXPECT_TRUE(MainStack().empty());
}

// ---- the offer rotation ------------------------------------------------------------

struct Arrival {
  // Copied into once->alreadyPlayTimes before the menu loads. An odd number lets the rotation
  // move, an even one leaves the counter where it was.
  int playTimes;
  // Compared with the counter, not written to it: each row continues from the countAfter of the
  // row before, so the order of the rows matters.
  int countBefore;
  bool offer;
  int countAfter;
};

// One arrival can pass several slots. After match 1 the counter runs from 0 to slot 4, offers and
// stops at 5. Match 2 is even, so 5 stays. Match 3 passes 5 and 6 and resets to 0 without an
// offer, so the next offer comes after match 5.
TEST_F(HubFixture, TheFreeRewardOfferComesOnEverySecondOddReturnWithALoadedVideo) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(true);
  // Slot 4 offers; 5, 6 and the reset pass; even match counts are skipped.
  const Arrival arrivals[] = {{1, 0, true, 5}, {2, 5, false, 5}, {3, 5, false, 0}, {5, 0, true, 5}, {7, 5, false, 0}};
  for (const Arrival& a : arrivals) {
    SCOPED_TRACE(testing::Message() << "after match " << a.playTimes);
    // The hub clears this flag on arrival, so it has to be set again for each simulated return
    // from a match.
    once->isShowAdsFromSettlement = true;
    once->alreadyPlayTimes = a.playTimes;
    EXPECT_EQ(once->propTimesCount, a.countBefore);
    EnterMenuAndSettle();
    EXPECT_EQ(PopUps() == std::vector<UIType>{UIType::FreeRewardPlane}, a.offer);
    EXPECT_EQ(once->propTimesCount, a.countAfter);
    EXPECT_FALSE(once->isShowAdsFromSettlement);
  }
}

TEST_F(HubFixture, WithoutAVideoTheRotationPassesSlotFourAndStartsAgain) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(false);
  // 0 and 4 reach the offer slot and find no video, 6 is the last slot, and 9 and -3 lie outside
  // the rotation. All of them have to end at 0 in a single arrival, so a stray counter cannot get
  // stuck.
  for (int count : {0, 4, 6, 9, -3}) {
    SCOPED_TRACE(count);
    once->isShowAdsFromSettlement = true;
    once->alreadyPlayTimes = 1;
    // Here the counter is set by hand, so unlike in the test above the rows do not depend on one
    // another.
    once->propTimesCount = count;
    EnterMenuAndSettle();
    EXPECT_TRUE(PopUps().empty());
    EXPECT_EQ(once->propTimesCount, 0);
  }
  // Not back from a match: the counter is left alone.
  once->propTimesCount = 3;
  once->alreadyPlayTimes = 1;
  // The match count is odd, so it would let the rotation move. The arrival flag, cleared by the
  // visit before, is what holds the counter at 3.
  EnterMenuAndSettle();
  EXPECT_EQ(once->propTimesCount, 3);
}

// ---- daily grenades ----------------------------------------------------------------

TEST_F(HubFixture, GrenadesAreToppedUpToTwoOncePerDayAndThreeStayThree) {
  struct Case {
    int held, after;
    bool written;
  };
  for (Case c : {Case{0, 2, true}, Case{1, 2, true}, Case{2, 2, false}, Case{3, 3, false}}) {
    SCOPED_TRACE(c.held);
    // Without a recorded day each case counts as the first visit of the day, whatever the case
    // before it wrote.
    Prefs::DeleteKey(MapChoosePlane::kGrenadeDayKey);
    archive().SetGrenadeNum(c.held);
    EnterMenu();
    EXPECT_EQ(archive().GetGrenadeNum(), c.after);
    // The day is recorded when grenades are actually given. Arriving with two or three leaves the
    // key absent.
    EXPECT_EQ(Prefs::HasKey(MapChoosePlane::kGrenadeDayKey), c.written);
    if (c.written) {
      EXPECT_EQ(Prefs::GetInt(MapChoosePlane::kGrenadeDayKey), today.DayOfYear());
    }
  }
  // Spent the same day: no second top-up; the next day brings one.
  archive().SetGrenadeNum(0);
  // Set by hand because the last case above, with three grenades held, left no day recorded.
  Prefs::SetInt(MapChoosePlane::kGrenadeDayKey, today.DayOfYear());
  EnterMenu();
  EXPECT_EQ(archive().GetGrenadeNum(), 0);
  // Moving the date on makes the recorded day of the year differ from today's, which is what
  // releases the next top-up.
  today = Day(16);
  EnterMenu();
  EXPECT_EQ(archive().GetGrenadeNum(), 2);
  EXPECT_EQ(Prefs::GetInt(MapChoosePlane::kGrenadeDayKey), today.DayOfYear());
}

// ---- free coins for a video ------------------------------------------------------------

TEST_F(HubFixture, AWatchedVideoPaysBetween1000And4999CoinsWithTheNotice) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(true);
  EnterMenuAndSettle();
  int before = archive().GetPlayerMoney();
  Tap("Button_VideoReward");
  ASSERT_TRUE(net->isShowing());
  EXPECT_EQ(archive().GetPlayerMoney(), before) << "nothing before the video has run";
  // Long enough for the video to run to its end. The coins and the notice arrive with that end,
  // not with the tap.
  Seconds(2.5f);
  const int paid = archive().GetPlayerMoney() - before;
  EXPECT_GE(paid, 1000);
  // The upper bound is exclusive: 4999 is the largest payment and 5000 is already wrong.
  EXPECT_LT(paid, 5000);
  EXPECT_EQ(PopUps(), std::vector<UIType>{UIType::RecieveRewardPlane});

  // Many draws stay within the bounds.
  for (int i = 0; i < 200; ++i) {
    // Read again in every round because the payments add up in the archive.
    before = archive().GetPlayerMoney();
    // Calling the finish handler directly skips the video, so many draws take no game time. The
    // returned number must match what was really added to the archive.
    const int n = MapChoosePlane::OnWatchVideoFinished(true);
    EXPECT_EQ(archive().GetPlayerMoney() - before, n);
    ASSERT_GE(n, 1000);
    ASSERT_LT(n, 5000);
  }
}

TEST_F(HubFixture, AVideoNotWatchedToItsEndPaysNothing) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(true);
  EnterMenuAndSettle();
  const int before = archive().GetPlayerMoney();
  Tap("Button_VideoReward");
  ASSERT_TRUE(net->isShowing());
  // Closing after half a second breaks the video off well before the 2.5 s that the paying test
  // waits.
  Seconds(0.5f);
  net->RequestClose();
  // This wait gives a payment that arrives late the time to show up in the checks below.
  Seconds(3.f);
  // The handler is also called by itself with false, so the refusal is checked apart from the way
  // the ad network reports an early close.
  EXPECT_EQ(MapChoosePlane::OnWatchVideoFinished(false), 0);
  EXPECT_EQ(archive().GetPlayerMoney(), before);
  EXPECT_TRUE(PopUps().empty());
}

TEST_F(HubFixture, WithNoVideoTheTipSaysSoInThePlayersLanguage) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(false);
  EnterMenuAndSettle();
  struct Case {
    GameLanguage language;
    const char* tip;
  };
  const Case cases[] = {{GameLanguage::English, "Ads No Fill"},
                        {GameLanguage::ChineseSimplified, "广告无填充"},
                        {GameLanguage::ChineseTraditional, "廣告無填充"},
                        {GameLanguage::Japanese, "広告なし"},
                        {GameLanguage::Portuguese, "Anúncios sem preenchimento"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    // The language changes while the menu is already open, so the tip has to choose its text at
    // the moment of the press and not when the scene loads.
    once->currentGameLanguage = c.language;
    const int before = archive().GetPlayerMoney();
    Tap("Button_VideoReward");
    std::vector<Tips*> tips = w->FindObjectsOfType<Tips>();
    ASSERT_EQ(tips.size(), 1u);
    ASSERT_TRUE(tips[0]->stringContent);
    EXPECT_EQ(tips[0]->stringContent->text, c.tip);
    EXPECT_EQ(archive().GetPlayerMoney(), before);
    EXPECT_TRUE(PopUps().empty());
    // Besides checking the lifetime, this clears the screen for the next language, which expects
    // to find exactly one tip.
    Seconds(2.2f);
    EXPECT_TRUE(w->FindObjectsOfType<Tips>().empty()) << "the tip goes after two seconds";
  }
}

// ---- back key ------------------------------------------------------------------------

TEST_F(HubFixture, BackOpensTheSettingsUnlessTheLoadingScreenIsInFront) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  EnterMenuAndSettle();
  PressBack();
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::Setting});
  mc->Pop();
  Seconds(1.f);

  // The hub is normally hidden behind the loading screen; keep it on screen
  // here so that only its own check stands between the key and the settings.
  mc->mainPlane = nullptr;
  mc->Push(UIType::Loading);
  // If the hub were inactive the key would be ignored for that reason, and the next check would
  // prove nothing about the loading screen.
  ASSERT_TRUE(hub->isActiveAndEnabled());
  PressBack();
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::Loading});
  // The loading screen is still on the stack but no longer in front, and the key works again: what
  // counts is the foremost window, not whether loading is present somewhere below.
  mc->Push(UIType::ShopPlane);
  PressBack();
  EXPECT_EQ(MainStack(), (std::vector<UIType>{UIType::Loading, UIType::ShopPlane, UIType::Setting}));
}

// ---- hint dots and the profile line ------------------------------------------------------

TEST_F(HubFixture, TheUpgradeDotWaitsForTheCoinsOfTheFirstAffordableUpgrade) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  struct Case {
    const char* weapons;  // the stored weapon string
    int coins;
    bool dot;
  };
  // Entry 0 (pistol) upgrades for 3000 at one star and 10000 at three; entry
  // 1 is a knife (shop kind 3, never counted); entry 3 (MP5) upgrades for
  // 4000 at one star. Fully upgraded weapons are passed over.
  const Case cases[] = {{"", 2999, false},    {"", 3000, true},      {"4100", 1000000, false}, {"4101", 3999, false},
                        {"4101", 4000, true}, {"3101", 3999, false}, {"3101", 9999, true}};
  // Each digit belongs to the entry at its position. "4100" has a finished pistol and no MP5, so a
  // million coins light nothing. "4101" passes over the pistol and waits for the 4000 of the MP5.
  // In "3101" the pistol needs 10000, yet 9999 lights the dot because the MP5 is affordable. The
  // first two rows have no stored string and still reach the pistol's 3000.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.weapons << "\" " << c.coins);
    // The menu is left before the weapon string changes, so each case starts from a newly entered
    // menu and not from one that was open during the change.
    LeaveMenu();
    if (*c.weapons)
      Prefs::SetString(WeaponManager::kWeaponStringKey, c.weapons);
    else
      Prefs::DeleteKey(WeaponManager::kWeaponStringKey);
    archive().SetPlayerMoney(c.coins);
    EnterMenuAndSettle();
    EXPECT_EQ(Shown(hub->_tiShiWeaponUpdate), c.dot);
  }
}

TEST_F(HubFixture, TheDotsAreCheckedAgainWhenTheHubComesBack) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  // The task manager's answer, as the hub finds it in its world.
  struct TaskHint : EngineSystem, TaskHintSource {
    bool ready = false;
    bool IsTaskHighLight() const override { return ready; }
  } hint;
  bool& taskReady = hint.ready;
  // The world is given the address of a local object, so the object has to be taken out again
  // before this test ends.
  w->AddSystem(&hint);
  // Just the day number is stored here, without a full date, so the hub has to judge the free spin
  // by that number alone.
  archive().SetLastFreeLuckDrawDay(today.day);
  EnterMenuAndSettle();
  EXPECT_FALSE(Shown(hub->_tiShiRoTate)) << "today's free spin is used";
  EXPECT_FALSE(Shown(hub->_tiShiTask));
  EXPECT_FALSE(Shown(hub->_tiShiSignIn));
  EXPECT_FALSE(Shown(hub->_tiShiWeaponUpdate));

  // Opening the settings hides the hub. Everything the four dots depend on is then changed behind
  // its back.
  Tap("Button_Setting");
  ASSERT_EQ(MainStack(), std::vector<UIType>{UIType::Setting});
  taskReady = true;
  archive().SetPlayerMoney(3000);
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "false");
  today = Day(16);
  // No frame runs between this and the checks, so the dots must be brought up to date while the
  // hub is being shown.
  mc->Pop();
  EXPECT_TRUE(Shown(hub->_tiShiRoTate)) << "a new day: a new free spin";
  EXPECT_TRUE(Shown(hub->_tiShiTask));
  EXPECT_TRUE(Shown(hub->_tiShiSignIn));
  EXPECT_TRUE(Shown(hub->_tiShiWeaponUpdate));
  w->RemoveSystem(&hint);

  // With the full date of the last free spin, the same day of another month is a new day.
  archive().SetLastFreeLuckDrawDay(16);
  // The stored day number 16 equals today's, so by the number alone the spin would count as used.
  // The February date shows it belongs to another month, while the March date below matches today
  // completely.
  Prefs::SetString(MapChoosePlane::kFreeLuckDrawDateKey, "2026-02-16");
  hub->CheckTiShiPoint();
  EXPECT_TRUE(Shown(hub->_tiShiRoTate));
  Prefs::SetString(MapChoosePlane::kFreeLuckDrawDateKey, "2026-03-16");
  hub->CheckTiShiPoint();
  EXPECT_FALSE(Shown(hub->_tiShiRoTate));
}

TEST_F(HubFixture, TheProfileLineFollowsTheSelfInfoEventWhileTheHubIsShown) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  archive().SetSelfName("Hawk");
  EnterMenuAndSettle();
  ASSERT_TRUE(hub->_selfNameTxt);
  EXPECT_EQ(hub->_selfNameTxt->text, "Hawk");
  archive().SetSelfName("Raven");
  // Storing the name does not change the line by itself in this test. The event is what makes the
  // visible hub read it again.
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
  EXPECT_EQ(hub->_selfNameTxt->text, "Raven");

  Tap("Button_SelfInfo");
  ASSERT_EQ(MainStack(), std::vector<UIType>{UIType::SelfProfile});
  archive().SetSelfName("Owl");
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
  EXPECT_EQ(hub->_selfNameTxt->text, "Raven") << "hidden: not listening";
  mc->Pop();
  EXPECT_EQ(hub->_selfNameTxt->text, "Owl") << "refreshed when shown again";
  // The menu scene made again: the old hub left no listener behind.
  EnterMenu();
  // The capture starts after the scene has been made again, so it holds what this one event logs.
  // A listener left by the old hub would show up as a dropped one.
  LogCapture log;
  Events().TriggerEvent(EventStringEnum::OnSelfInfoChanged);
  EXPECT_FALSE(log.Contains("dropped a listener"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(HubFixture, TheFirstPlayHintShowsUntilThePlayerHasPlayed) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  EnterMenu();
  EXPECT_TRUE(Shown(hub->turtoiFirstPlayObj));
  archive().SetFirstPlayGame();
  // The hint is checked on a new visit because the flag was changed while the menu was already
  // open.
  EnterMenu();
  EXPECT_FALSE(Shown(hub->turtoiFirstPlayObj));
}

// ---- buttons and the soldier ------------------------------------------------------------

TEST_F(HubFixture, EveryButtonOpensItsWindow) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  // The leaderboard and the profile do their own follow-ups when they open
  // (the headshot board, the refresh); here each is a probe that counts its openings.
  int leaderBoards = 0, profiles = 0;
  EnterMenuAndSettle();
  struct Case {
    const char* button;
    UIType opens;
  };
  const Case cases[] = {{"Button_Map", UIType::MapChoosePlane},  {"Button_Shop", UIType::ShopPlane},
                        {"Button_Rank", UIType::LeaderBoard},    {"Button_Sign", UIType::SignPlane},
                        {"Button_Setting", UIType::Setting},     {"Button_LuckDraw", UIType::LuckDrawPlane},
                        {"Button_Skin", UIType::CharacterPlane}, {"Button_SelfInfo", UIType::SelfProfile},
                        {"Button_Exit", UIType::GameQuitPlane},  {"Button_DailyTask", UIType::DailyTaskPlane}};
  // All buttons are pressed in one menu visit, so each window has to be closed before the next
  // tap, or the comparison with a single-entry stack would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Tap(c.button);
    EXPECT_EQ(MainStack(), std::vector<UIType>{c.opens});
    if (c.opens == UIType::LeaderBoard || c.opens == UIType::SelfProfile) {
      // The cast succeeds only if the window is the fixture's probe. A different window class
      // would give null and stop the test at the next line.
      auto* probe = dynamic_cast<HubProbeWindow*>(UIWindowManager::GetInstance()->GetWindow(c.opens, w.get()));
      ASSERT_NE(probe, nullptr);
      (c.opens == UIType::LeaderBoard ? leaderBoards : profiles) = probe->enables;
    }
    mc->Pop();
    Seconds(0.1f);
  }
  // Each probe was opened by one tap, so a count of 2 would mean that the button had enabled its
  // window twice.
  EXPECT_EQ(leaderBoards, 1);
  EXPECT_EQ(profiles, 1);
}

TEST_F(HubFixture, TheRateButtonAsksThePromptWithTheForcedFlag) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  auto prompt = std::make_unique<LocalRatingPrompt>();
  // Install takes over the prompt, so this plain pointer is kept for reading the count. It may be
  // used until the prompt is replaced at the end of the test.
  LocalRatingPrompt* p = prompt.get();
  RatingPrompt::Install(std::move(prompt));
  EnterMenuAndSettle();
  Tap("Button_Rate");
  EXPECT_EQ(p->forcedCount(), 1);
  EXPECT_TRUE(MainStack().empty());
  // The prompt is held outside the fixture's world, so it is removed here to keep it from reaching
  // later tests.
  RatingPrompt::Install(nullptr);
}

TEST_F(HubFixture, HandlersDoNothingWithoutAWindowManager) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  InstallAds(true);
  EnterMenuAndSettle();
  GameObject* canvas = mc->gameObject();
  // The window manager goes at once and not at the end of a frame, so its instance is already null
  // when the handlers are called.
  w->DestroyImmediate(canvas);
  ASSERT_EQ(UIMainController::instance, nullptr);
  hub->OnClickShopBtn();
  hub->OnClickRankBtn();
  hub->OnClickWatchVideoBtn();
  hub->OpenRatingPanel();
  // A video is loaded, so the one thing that can keep it from showing is the missing window
  // manager.
  EXPECT_FALSE(net->isShowing());
  // Nothing is compared after this last press: getting through it without a crash is the check.
  PressBack();
}

// Adds the screen position of a point 1.3 units above the soldier's origin, in his own space. It
// is computed through the current main camera, so it has to be asked for after the menu has
// loaded.
struct SoldierTest : HubFixture {
  Vec2 SoldierOnScreen() const {
    Camera* cam = Camera::main();
    return Vec2(cam->WorldToScreenPoint(Find("Soldier")->transform()->TransformPoint(Vec3(0, 1.3f, 0))));
  }
};

TEST_F(SoldierTest, TappingTheSoldierOpensTheCharactersWhileTheHubIsShown) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  EnterMenuAndSettle();
  ASSERT_NE(Find("Soldier")->GetComponent<ZhenYingMouseDown>(), nullptr);
  const Vec2 soldier = SoldierOnScreen();
  // Guards the test itself: a UI element at this point would take the tap before it reached the
  // soldier.
  ASSERT_TRUE(ui.events->RaycastAll(soldier).empty()) << "no button in front of his chest";
  TapAt({soldier.x + 300, soldier.y + 40});  // the street beside him
  EXPECT_TRUE(MainStack().empty());
  TapAt(soldier);
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::CharacterPlane});
  // The same point is pressed while the hub is hidden. A soldier still answering would disturb the
  // stack, which has to stay at one entry.
  TapAt(soldier);  // the window is in front now
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::CharacterPlane});
  mc->Pop();
  Seconds(0.1f);
  // A mouse click counts as well.
  testsupport::FeedPointer(ui.input, InputEventType::MouseDown, soldier);
  Frame();
  testsupport::FeedPointer(ui.input, InputEventType::MouseUp, soldier);
  Frame();
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::CharacterPlane});
}

TEST_F(SoldierTest, AButtonInFrontOfTheSoldierTakesThePress) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  EnterMenuAndSettle();
  const Vec2 onPlay = ButtonNamed("Button_Map")->GetComponent<RectTransform>()->worldRect().center();
  // Stand the soldier right behind the play button.
  Ray ray = Camera::main()->ScreenPointToRay(Vec3(onPlay, 0));
  // The point 4.6 units along the ray lies on the line through the button's centre. Lowering the
  // soldier by 1.0 puts his body, and not his feet, at that point.
  Find("Soldier")->transform()->SetPosition(ray.GetPoint(4.6f) - Vec3(0, 1.0f, 0));
  // The transform was moved by hand between frames. Without this the ray below could still test
  // the collider at its old place.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100.f));
  // Shows that the soldier really can be hit through the button. Otherwise the final check would
  // pass merely because he stood elsewhere.
  ASSERT_EQ(hit.collider->gameObject()->name, "Soldier");
  Tap("Button_Map");
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::MapChoosePlane}) << "the soldier did not answer as well";
}

// ---- sign-in and the scene ------------------------------------------------------------

TEST_F(HubFixture, SignInIsTriedOncePerRunWhenSupportedAndSignedOut) {
  Prefs::SetString(MapChoosePlane::kDay1BonusKey, "true");
  auto* games = w->AddOwnedSystem(std::make_unique<testsupport::FakeGamesService>());
  // References into the service, not copies, so the count follows the calls and the switches below
  // reach the object that the world owns.
  const int& calls = games->signInCalls;
  bool& signedIn = games->signedIn;
  bool& supported = games->supported;
  once->isShowAppOpenAd = true;
  EnterMenu();
  EXPECT_EQ(calls, 0) << "not supported";
  supported = signedIn = true;
  EnterMenu();
  EXPECT_EQ(calls, 0) << "signed in already";
  // Neither visit so far led to a sign-in call, so the app-open flag must still stand. It goes
  // down with the first real attempt.
  EXPECT_TRUE(once->isShowAppOpenAd);
  signedIn = false;
  EnterMenu();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(once->alreadyCalledAuthenticate);
  EXPECT_FALSE(once->isShowAppOpenAd);
  EnterMenu();
  EXPECT_EQ(calls, 1) << "once per run";
}

TEST_F(HubFixture, TheMenuSceneIsTheHubUnderTheWindowManager) {
  {
    // A separate world checks that the content registers the scene, and it is gone again before
    // the fixture enters the menu.
    World other;
    SceneManager& sm = SceneManager::Install(other);
    sm.RegisterAllFromContent();
    ASSERT_TRUE(sm.IsRegistered("Start"));
  }
  EnterMenu();
  EXPECT_EQ(mc->mainPlane.get(), hub->gameObject());
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(HubFixture, TheMenuSceneLoadsWithoutErrors) {
  // Started before the menu is entered, so errors logged during loading are caught as well.
  LogCapture log;
  // The menu has to restore the time scale by itself, or the zero left here would carry over into
  // it.
  Time::SetTimeScale(0.f);  // as a paused match may leave it
  EnterMenuAndSettle();
  EXPECT_EQ(Time::timeScale(), 1.f);
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
  // No day-one key is stored in this test, so the daily rewards are the expected window and not a
  // leftover.
  EXPECT_EQ(MainStack(), std::vector<UIType>{UIType::SignPlane});
  for (const char* n :
       {"Button_Map", "Button_Shop", "Button_Rank", "Button_Setting", "Button_VideoReward", "Button_Rate",
        "Button_Sign", "Button_LuckDraw", "Button_Skin", "Button_DailyTask", "Button_SelfInfo", "Button_Exit"})
    EXPECT_NE(ButtonNamed(n), nullptr) << n;
}

}  // namespace
}  // namespace hubtest
