// The zombie-level results panel, driven as a player drives it: the match's
// kills come through the damage model's hooks, the panel is shown as the
// level's controller shows it, and its buttons are pressed with touches.
#include "engine/log/Log.h"
#include "game/match/FinishRewards.h"
#include "tests/game/finish/finish_fixture.h"

using namespace finishtest;

namespace {

using ZombieResults = FinishFixture;

// Level 0 won with 4 kills: 100 x 4 + 300 x H + 2000, whatever happens to the
// panel afterwards (hidden and shown again, told the outcome twice, left
// before its count-up has even started).
TEST_F(ZombieResults, LevelZeroPaysItsRewardExactlyOnce) {
  // With a balance of 250 the three passes end on 2650, 2950 and 3550 coins.
  for (int heads : {0, 1, 3}) {
    SCOPED_TRACE(heads);
    Boot();
    // A starting balance other than zero shows that the reward is added to the money and does not
    // replace it.
    archive().SetPlayerMoney(250);
    // Read after the balance is set, so that write is not among the three version steps counted at
    // the end.
    const int version = archive().GetLocalSavedVersion();
    Kills(4, heads);
    ShowResults(true);
    const int expected = 400 + 300 * heads + 2000;
    EXPECT_EQ(archive().GetPlayerMoney(), 250 + expected);
    EXPECT_EQ(panel->reward, expected);

    // Showing the panel again and repeating the outcome are the two ways a second payment could
    // slip in; the second must be refused with a warning.
    panel->gameObject()->SetActive(false);
    Frame();
    panel->gameObject()->SetActive(true);
    {
      LogCapture log;
      panel->SetGameEndValue(true);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "already settled"));
    }
    // Two seconds is well inside the delay before the count-up, so the coins checked above cannot
    // depend on the animation having run.
    Seconds(2);
    EXPECT_EQ(TextOf(panel->txtReward), "x0") << "the count-up has not started";
    // This loads the menu and destroys the panel, so from here on the test reads the archive and
    // the recorded calls but no longer touches the panel pointer.
    Tap(panel->endGameBtn());

    EXPECT_FALSE(PanelAlive());
    EXPECT_EQ(activated, std::vector<std::string>{"Start"});
    EXPECT_EQ(archive().GetPlayerMoney(), 250 + expected);
    // One event for the whole match: hiding, showing and settling again must not announce the
    // money a second time.
    EXPECT_EQ(moneyEvents, 1);
    EXPECT_EQ(archive().GetKillNum(), 4);
    EXPECT_EQ(archive().GetHeadshotNum(), heads);
    EXPECT_EQ(archive().GetPlayerTickets(), 0);
    // The coins, the payment's own mark and the home button's.
    EXPECT_EQ(archive().GetLocalSavedVersion(), version + 3);
    EXPECT_EQ(tasks, (std::vector<std::pair<int, int>>{{kTaskGamePlayCount, 1}, {kTaskGameWinCount, 1}}));
    EXPECT_EQ(revivalHidden, 2) << "each showing hides the HUD's revival panel";
    TearDown();
  }
}

TEST_F(ZombieResults, LinesButtonsAndPaymentFollowTheOutcome) {
  struct Case {
    const char* name;
    // Here stored is the furthest level the archive holds for the map. A win counts as a first win
    // when level equals stored, and as a replay when stored is higher.
    int level, stored, kills, heads;
    bool success;
    int coins, tickets;
    const char *killCash, *headCash, *winCash;
  };
  // Kills pay 100 and headshots 300. A first win adds 2000 + 300 x level, a replay a flat 300.
  // Level 9 therefore pays 2000 + 2700 = 4700 coins and 10 / 5 + 1 = 3 tickets.
  const Case cases[] = {
      // The furthest level, a fifth one: 500 + 600 + (2000 + 300 x 4), and 5 / 5 + 1 tickets.
      {"level 4 first win", 4, 4, 5, 2, true, 4300, 2, "+500", "+600", "+3200"},
      {"level 4 replayed", 4, 7, 5, 2, true, 1400, 0, "+500", "+600", "+300"},
      {"level 9 first win", 9, 9, 0, 0, true, 4700, 3, "+0", "+0", "+4700"},
      {"level 0 lost", 0, 0, 3, 0, false, 300, 0, "+300", "+0", "+0"},
      // Dying on a ticket level earns the kills and still the level's tickets, but no level bonus.
      {"level 4 lost", 4, 4, 5, 2, false, 1100, 2, "+500", "+600", "+0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    GameConst::GetInstance().currentNormalMapLevel = c.level;
    // Level and stored progress must both be set before the results are shown, since the payment
    // is worked out from them at that moment.
    archive().SetMapLevel("NormalMap0", c.stored);
    Kills(c.kills, c.heads);
    ShowResults(c.success);

    // Boot installs an empty in-memory store, so the balance and the tickets are exactly what this
    // match paid.
    EXPECT_EQ(archive().GetPlayerMoney(), c.coins);
    EXPECT_EQ(archive().GetPlayerTickets(), c.tickets);
    EXPECT_EQ(archive().GetKillNum(), c.kills);
    EXPECT_EQ(archive().GetHeadshotNum(), c.heads);
    EXPECT_EQ(TextOf(panel->killNum), "x" + std::to_string(c.kills));
    EXPECT_EQ(TextOf(panel->headShotsNum), "x" + std::to_string(c.heads));
    EXPECT_EQ(TextOf(panel->killAddCash), c.killCash);
    EXPECT_EQ(TextOf(panel->headShotsAddCash), c.headCash);
    EXPECT_EQ(TextOf(panel->winAddCash), c.winCash);
    EXPECT_EQ(Shown(panel->ticketsObj.get()), c.tickets > 0);
    if (c.tickets > 0) {
      EXPECT_EQ(TextOf(panel->ticketsAddNum), "x" + std::to_string(c.tickets));
    }
    EXPECT_EQ(Shown(panel->winTitle.get()), c.success);
    EXPECT_EQ(Shown(panel->loseTitle.get()), !c.success);
    EXPECT_EQ(Shown(panel->nextBtn()), c.success);
    EXPECT_EQ(Shown(panel->reloadBtn()), !c.success);
    EXPECT_TRUE(Shown(panel->endGameBtn()));
    // A played match is reported whatever the outcome; the win is reported after it, and the order
    // matters to the comparison.
    std::vector<std::pair<int, int>> expectedTasks{{kTaskGamePlayCount, 1}};
    if (c.success) expectedTasks.emplace_back(kTaskGameWinCount, 1);
    EXPECT_EQ(tasks, expectedTasks);
    // A hidden button takes no touch: on a loss the next button's place is the retry button's.
    if (!c.success) {
      Tap(panel->reloadBtn());
      EXPECT_EQ(activated, std::vector<std::string>{kLevelScene});
      EXPECT_EQ(toNextLevel, 0);
    }
    TearDown();
  }
}

TEST_F(ZombieResults, CountUpStartsAfterFiveSecondsAndEndsExactlyOnTheTotal) {
  Boot();
  GameConst::GetInstance().currentNormalMapLevel = 4;
  archive().SetMapLevel("NormalMap0", 4);
  Kills(5, 2);
  ShowResults(true);
  ASSERT_EQ(panel->reward, 4300);
  // Stops a tenth of a second short of the delay, so a count-up that starts early is caught.
  Seconds(FinishPanel::kCountUpDelay - 0.1f);
  EXPECT_EQ(TextOf(panel->txtReward), "x0");
  std::vector<int> shown;
  // The frame limit makes a counter that sticks or overshoots fail the test instead of looping
  // forever.
  for (int guard = 0; guard < 200 && TextOf(panel->txtReward) != "x4300"; ++guard) {
    Frame();
    if (std::string t = TextOf(panel->txtReward); t != "x0") {
      int v = std::stoi(t.substr(1));
      // A value may stay on screen for several frames, so repeats are dropped and just the
      // distinct steps are kept.
      if (shown.empty() || shown.back() != v) shown.push_back(v);
    }
  }
  // A fiftieth of 4300 is 86, which gives 50 values: 86, 172 and so on up to 4300. Two steps
  // falling within one frame would leave fewer than 50 and fail.
  ASSERT_EQ(shown.size(), 50u);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 86 * static_cast<int>(i + 1));
  Frame(10);
  EXPECT_EQ(TextOf(panel->txtReward), "x4300");
  EXPECT_EQ(panel->currentReward, 4300);
  EXPECT_FALSE(panel->dynamicMoneyDisplay) << "the finished count-up is cleared";
}

TEST(CountUpStep, AFiftiethRoundedAwayFromZeroAndNeverStuck) {
  struct Row {
    int from, to, step;
  };
  // The fraction is rounded away from zero so that small amounts still move: 7 / 50 = 0.14 becomes
  // 1, 101 / 50 = 2.02 becomes 3, and -10 / 50 = -0.2 becomes -1. The step is 0 when both ends are
  // equal.
  const Row rows[] = {{0, 4300, 86}, {4300, 8600, 86}, {0, 7, 1}, {0, 101, 3}, {10, 0, -1}, {0, 0, 0}, {500, 400, -2}};
  for (const Row& r : rows) EXPECT_EQ(CountUpStep(r.from, r.to), r.step) << r.from << " -> " << r.to;
}

TEST_F(ZombieResults, VideoDoublesTheCoinsOnceAndTheCounterRunsOn) {
  Boot();
  GameConst::GetInstance().currentNormalMapLevel = 4;
  archive().SetMapLevel("NormalMap0", 4);
  Kills(5, 2);
  ShowResults(true);
  EXPECT_FALSE(Shown(panel->btnDoubleReward.get())) << "no video loaded";
  video.loaded = true;
  // The panel notices a newly loaded video while it runs, so the offer needs a frame to appear.
  Frame();
  ASSERT_TRUE(Shown(panel->btnDoubleReward.get()));
  // Kept from while the button is visible, so the same spot can be touched again after it has been
  // hidden.
  Vec2 at = CenterOf(panel->btnDoubleReward.get());
  TapAt(at);
  EXPECT_EQ(video.shows(), 1);
  EXPECT_FALSE(Shown(panel->btnDoubleReward.get())) << "hidden while the video plays";
  TapAt(at);
  EXPECT_EQ(video.shows(), 1);

  video.Answer(true);
  EXPECT_EQ(archive().GetPlayerMoney(), 8600);
  EXPECT_EQ(panel->reward, 8600);
  EXPECT_TRUE(panel->isDoubleReward);
  {
    LogCapture log;
    // Runs the same callback a second time; it must warn and leave the 8600 coins alone.
    video.Answer(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "answered twice"));
  }
  EXPECT_EQ(archive().GetPlayerMoney(), 8600);
  // The counter has to end on the doubled total even though the doubling came before the count-up
  // began.
  Seconds(FinishPanel::kCountUpDelay + 2);
  EXPECT_EQ(TextOf(panel->txtReward), "x8600");

  // Hidden and shown again with a new video ready: no second doubling.
  video.loaded = true;
  panel->gameObject()->SetActive(false);
  Frame();
  panel->gameObject()->SetActive(true);
  Frame();
  EXPECT_FALSE(Shown(panel->btnDoubleReward.get()));
  TapAt(at);
  EXPECT_EQ(video.shows(), 1);
  EXPECT_EQ(archive().GetPlayerMoney(), 8600);
  // One event for the payment and one for the doubling; the second showing adds none.
  EXPECT_EQ(moneyEvents, 2);
}

// Closed early, the service never answers; failing to show, it answers false.
// Neither pays, and the offer comes back once a video is ready again.
TEST_F(ZombieResults, AnUnfinishedVideoChangesNothingAndTheOfferComesBack) {
  Boot();
  // Level 0 won with four kills pays 400 + 2000 = 2400, the amount the checks below start from.
  Kills(4, 0);
  video.loaded = true;
  ShowResults(true);
  Frame();
  // The scripted service keeps this first callback unanswered, so it can still be called at the
  // end of the test.
  Tap(panel->btnDoubleReward.get());  // closed early: no answer
  Frame(30);
  EXPECT_FALSE(Shown(panel->btnDoubleReward.get())) << "no video ready yet";
  video.loaded = true;
  Frame();
  ASSERT_TRUE(Shown(panel->btnDoubleReward.get()));
  EXPECT_EQ(archive().GetPlayerMoney(), 2400);

  Tap(panel->btnDoubleReward.get());
  video.Answer(false);
  video.loaded = true;
  Frame();
  EXPECT_EQ(archive().GetPlayerMoney(), 2400);
  EXPECT_EQ(panel->reward, 2400);
  EXPECT_FALSE(panel->isDoubleReward);
  ASSERT_TRUE(Shown(panel->btnDoubleReward.get()));

  Tap(panel->btnDoubleReward.get());
  // Three showings: one closed early, one failed and one completed. An unpaid showing does not use
  // up the offer.
  EXPECT_EQ(video.shows(), 3);
  video.Answer(true);
  EXPECT_EQ(archive().GetPlayerMoney(), 4800);
  // The limit of one doubling holds for the match and not for each video, so a late answer from
  // another showing pays nothing.
  video.Answer(true, 0);  // the early-closed one reporting after all
  EXPECT_EQ(archive().GetPlayerMoney(), 4800);
}

TEST_F(ZombieResults, AVideoThatEndsAfterLeavingStillPaysTheDoubling) {
  Boot();
  Kills(4, 0);
  video.loaded = true;
  ShowResults(true);
  Frame();
  Tap(panel->btnDoubleReward.get());
  // A buggy ad overlay let the home button through.
  Tap(panel->endGameBtn());
  // The panel is destroyed before the answer arrives, so the callback must pay 2400 more without
  // relying on the panel being there.
  ASSERT_FALSE(PanelAlive());
  video.Answer(true);
  EXPECT_EQ(archive().GetPlayerMoney(), 4800);
  video.Answer(true);
  EXPECT_EQ(archive().GetPlayerMoney(), 4800);
}

TEST_F(ZombieResults, NothingToDoubleOffersNoVideo) {
  Boot();
  video.loaded = true;
  // No kills, no headshots and no level bonus give a reward of 0, so a loaded video is not
  // offered.
  ShowResults(false);  // died without a kill
  Frame(5);
  EXPECT_EQ(panel->reward, 0);
  EXPECT_FALSE(Shown(panel->btnDoubleReward.get()));
}

TEST_F(ZombieResults, NextAndHomeLeaveForTheMenuWithTheirFlags) {
  struct Case {
    bool success, next;
    int toNextLevel;
  };
  for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "success " << c.success << " next " << c.next);
    Boot();
    Kills(2, 1);
    ShowResults(c.success);
    // Read after the match has been paid, so the single step expected below belongs to the button.
    const int version = archive().GetLocalSavedVersion();
    Tap(c.next ? panel->nextBtn() : panel->endGameBtn());
    EXPECT_EQ(activated, std::vector<std::string>{"Start"});
    EXPECT_NE(world->Find("MenuMarker"), nullptr);
    // Only next raises this flag; home goes to the same menu without it.
    EXPECT_EQ(toNextLevel, c.toNextLevel);
    EXPECT_EQ(showAdsFromSettlement, 1);
    EXPECT_EQ(archive().GetLocalSavedVersion(), version + 1);
    TearDown();
  }
}

TEST_F(ZombieResults, TwoFingersOnHomeLeaveOnce) {
  Boot();
  Kills(1, 0);
  ShowResults(true);
  const int version = archive().GetLocalSavedVersion();
  Vec2 home = CenterOf(panel->endGameBtn());
  Touch(InputEventType::TouchDown, home, 1);
  // The second finger lands four pixels to the side, still on the button, and both are released
  // before the next frame, so two presses compete for one exit.
  Touch(InputEventType::TouchDown, home + Vec2(4, 0), 2);
  Frame();
  Touch(InputEventType::TouchUp, home, 1);
  Touch(InputEventType::TouchUp, home + Vec2(4, 0), 2);
  // The extra frames give a second scene load time to show up in the list.
  Frame(3);
  EXPECT_EQ(activated, std::vector<std::string>{"Start"});
  EXPECT_EQ(showAdsFromSettlement, 1);
  EXPECT_EQ(archive().GetLocalSavedVersion(), version + 1);
}

TEST_F(ZombieResults, RetryPlaysTheSameLevelAgainWithoutPayingTwice) {
  Boot();
  GameConst::GetInstance().currentNormalMapLevel = 3;
  archive().SetMapLevel("NormalMap0", 3);
  Kills(3, 1);
  ShowResults(false);
  Tap(panel->reloadBtn());
  EXPECT_EQ(activated, std::vector<std::string>{kLevelScene});
  EXPECT_EQ(GameConst::GetInstance().currentNormalMapLevel, 3);
  // The reload destroyed the old panel along with its scene, so the new one has to be looked up;
  // the fixture's pointer is stale.
  UIFinishNormal* fresh = world->FindObjectOfType<UIFinishNormal>(true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->gameObject()->activeSelf()) << "the new level's panel waits for its end";
  EXPECT_FALSE(fresh->isUploadNum);
  // The lost match paid 300 + 300 = 600, and reloading the level must not add to it.
  EXPECT_EQ(archive().GetPlayerMoney(), 600);
  EXPECT_EQ(showAdsFromSettlement, 0);
}

TEST_F(ZombieResults, WithoutAMenuSceneHomeIsLoggedAndStaysUsable) {
  Boot(/*withStart=*/false);
  Kills(1, 0);
  ShowResults(true);
  {
    LogCapture log;
    Tap(panel->endGameBtn());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Start\""));
  }
  ASSERT_TRUE(PanelAlive());
  EXPECT_TRUE(activated.empty());
  // A failed exit must clear the leaving state, otherwise the second tap below would be ignored.
  EXPECT_FALSE(panel->leaving());
  RegisterMenu();
  Tap(panel->endGameBtn());
  EXPECT_EQ(activated, std::vector<std::string>{"Start"});
  // 100 + 2000, paid once although home was pressed twice.
  EXPECT_EQ(archive().GetPlayerMoney(), 2100);
}

TEST_F(ZombieResults, NoWayOnBeforeTheOutcomeIsKnown) {
  Boot();
  // The panel is activated without being told the outcome, so nothing may be paid and no button
  // may lead away yet.
  panel->gameObject()->SetActive(true);
  Frame();
  EXPECT_FALSE(Shown(panel->nextBtn()));
  EXPECT_FALSE(Shown(panel->reloadBtn()));
  Tap(panel->endGameBtn());
  EXPECT_TRUE(activated.empty());
  EXPECT_EQ(moneyEvents, 0);
}

}  // namespace
