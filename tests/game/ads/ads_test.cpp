// The advertising object on the local stand-in network: start-up and consent,
// watching, closing early, failing to show, and the reload timings.
#include "AdsFixture.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Json.h"

namespace ads_test {
namespace {

// ---- start-up -----------------------------------------------------------------

TEST_F(AdsTest, StartsUpAndKeepsAVideoFromThePrimaryUnit) {
  LocalAdSettings s = TestSettings();
  s.initDelay = 0.5f;  // longer than the consent form takes
  Install(s);
  // Both hold right after installing, before a single frame has run.
  EXPECT_EQ(GoogleMobileAdsDemoScript::Instance.get(), ads);
  EXPECT_EQ(&RewardedVideo(), static_cast<IRewardedVideo*>(ads)) << "the player's revival asks this object";
  Frame();
  const AdRequestConfiguration& c = net->configuration();
  EXPECT_TRUE(c.pauseAppWhileAdShown);
  EXPECT_TRUE(c.eventsOnMainThread);
  EXPECT_EQ(c.testDeviceIds, GoogleMobileAdsDemoScript::TestDeviceIds);
  ASSERT_EQ(c.testDeviceIds.size(), 2u);
  EXPECT_EQ(c.testDeviceIds[0], GoogleMobileAdsDemoScript::kEmulatorDeviceId);
  // About 0.32 s in, counting the frame above: consent is settled, but the 0.5 s start-up is still
  // running.
  RunFor(0.3f);
  EXPECT_TRUE(log.Contains("Consent state: obtained, personalised ads"));
  EXPECT_FALSE(ads->IsInitialized());
  RunFor(0.3f);
  EXPECT_TRUE(ads->IsInitialized());
  EXPECT_TRUE(log.Contains("Adapter: LocalAdNetwork is initialized."));
  ASSERT_EQ(requests(), 1u);
  // The first request goes to the high unit, and only once the service has started.
  EXPECT_EQ(net->loadRequests()[0].unitId, ads->adUnitRewardId_High);
  EXPECT_TRUE(log.Contains("Loading rewarded ad."));
  EXPECT_FALSE(ads->IsRewardLoaded()) << "still loading";
  // Loading takes one second from the request, so this is enough for it to arrive.
  RunFor(1.f);
  EXPECT_TRUE(ads->IsRewardLoaded());
  // The stored consent and the fresh answer both allow ads; one start is enough.
  RunFor(1.f);
  EXPECT_EQ(net->initializeCount(), 1);
  EXPECT_EQ(requests(), 1u) << "a loaded video is kept, not replaced";
}

struct ConsentCase {
  const char* name;
  AdConsentAnswer answer;
  // Whether consent from an earlier run is already known when the service starts.
  bool stored;
  bool initialises;
  // Only looked at when the service starts; otherwise the partners must have been told nothing.
  bool partnersConsent;
  const char* logged;
};

TEST_F(AdsTest, ConsentDecidesWhetherTheServiceStartsAndWhatPartnersHear) {
  // The blocked case has stored consent and still must not start: the new answer outweighs the old
  // one.
  const ConsentCase cases[] = {
      {"granted before", AdConsentAnswer::Granted, true, true, true, "Consent state: obtained, personalised ads"},
      {"granted in the form", AdConsentAnswer::Granted, false, true, true, "Consent state: obtained"},
      {"declined", AdConsentAnswer::Declined, false, true, false, "non-personalised ads only"},
      {"blocked", AdConsentAnswer::Blocked, true, false, false, "Consent state: ads may not be requested"},
      {"form failed", AdConsentAnswer::Error, false, false, false,
       "Failed to gather consent with error: The consent form could not be shown."},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own world, network and log, so counts begin at zero and a message from one
    // case can't satisfy the next.
    AdsWorld run;
    LocalAdSettings s = TestSettings();
    s.consent = c.answer;
    s.consentKnownAtStart = c.stored;
    run.Install(s);
    // Time for the consent form plus the one-second load; start-up itself has no delay here.
    run.RunFor(2.f);
    EXPECT_TRUE(run.log.Contains(c.logged));
    EXPECT_EQ(run.ads->IsInitialized(), c.initialises);
    EXPECT_EQ(run.net->initializeCount(), c.initialises ? 1 : 0);
    EXPECT_EQ(run.requests(), c.initialises ? 1u : 0u);
    EXPECT_EQ(run.ads->IsRewardLoaded(), c.initialises);
    if (c.initialises) {
      // The answer is optional, and an empty one equals neither true nor false. A player who
      // declined must therefore lead to an explicit no, not to silence.
      EXPECT_EQ(run.net->mediationConsent("gdpr.consent"), c.partnersConsent);
      EXPECT_EQ(run.net->mediationConsent("privacy.consent"), c.partnersConsent);
    } else {
      EXPECT_FALSE(run.net->mediationConsent("gdpr.consent").has_value());
    }
  }
}

TEST_F(AdsTest, ShowingBeforeInitialisationCallsNothingBack) {
  LocalAdSettings s = TestSettings();
  // Leaves a stretch in which the object exists but the service hasn't started.
  s.initDelay = 3;
  Install(s);
  Answers answers;
  Button* offer = VideoButton([&] { ads->ShowRewardAd(answers.Callback()); });
  // Lays the button out, so that the tap can find its centre.
  Frame();
  Tap(offer->gameObject());
  // Not even a no comes back. That differs from a call after start-up with nothing loaded, which
  // hears false.
  EXPECT_TRUE(answers.got.empty());
  EXPECT_FALSE(AdOnScreen());
  RunFor(5.f);  // initialised and loaded by now; the early caller still hears nothing
  EXPECT_TRUE(ads->IsRewardLoaded());
  EXPECT_TRUE(answers.got.empty());
}

// ---- watching --------------------------------------------------------------------

class Watching : public AdsTest {
 protected:
  // Every test here begins with one video loaded and one request made, so the next request counted
  // is the second.
  void SetUp() override {
    Install();
    offer = VideoButton([this] { ads->ShowRewardAd(answers.Callback()); });
    RunFor(1.5f);
    ASSERT_TRUE(ads->IsRewardLoaded());
  }
  Button* offer = nullptr;
  // Callback() captures this object's address, so it must stay in place for as long as a video may
  // still answer.
  Answers answers;
};

TEST_F(Watching, AVideoWatchedToItsEndPaysOnceAndTheNextOneFollowsASecondLater) {
  Tap(offer->gameObject());
  ASSERT_TRUE(AdOnScreen());
  EXPECT_TRUE(net->isShowing());
  EXPECT_TRUE(log.Contains("Showing rewarded ad."));
  // Showing uses up the loaded video straight away, not when it ends.
  EXPECT_FALSE(ads->IsRewardLoaded()) << "shown once only";
  // The part is found by its path on the advertisement's screen; without a screen or a match the
  // pointer stays null and the assertion stops the test.
  auto* countdown = AdPart("Panel/Text_Countdown") ? AdPart("Panel/Text_Countdown")->GetComponent<Text>() : nullptr;
  ASSERT_TRUE(countdown);
  EXPECT_EQ(countdown->text, "Reward in 5");
  RunFor(2.f);
  EXPECT_EQ(countdown->text, "Reward in 3");
  // 4.8 of the 5 seconds have passed, just short of the reward.
  RunFor(2.8f);
  EXPECT_TRUE(answers.got.empty()) << "not before its end";
  EXPECT_TRUE(tasks.empty());
  double paidAt = RunUntil([&] { return !answers.got.empty(); }, 0.5f);
  // RunUntil returns -1 on running out of time, so a positive value means the answer came.
  ASSERT_GT(paidAt, 0);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  // The watch also counts towards the player's task, by one, through the hook the fixture records.
  EXPECT_EQ(tasks, (std::vector<std::pair<int, int>>{{kTaskRewardWatchCount, 1}}));
  EXPECT_TRUE(log.Contains("Rewarded ad granted a reward: 1 coins"));
  EXPECT_FALSE(AdOnScreen());
  // Paying doesn't ask for the next video in the same moment.
  EXPECT_EQ(requests(), 1u);
  ASSERT_GE(RunUntilRequests(2, 3.f), 0);
  // Times fall on whole frames of 1/60 s, so one and a half frames, 25 ms, are allowed either way.
  EXPECT_NEAR(net->loadRequests()[1].time - paidAt, 1.0, 1.5 * kDt) << "the next video a second after the close";
  EXPECT_EQ(net->loadRequests()[1].unitId, ads->adUnitRewardId_High);
  RunFor(1.1f);
  EXPECT_TRUE(ads->IsRewardLoaded());
  EXPECT_EQ(answers.got.size(), 1u);
}

TEST_F(Watching, PressingTwiceQuicklyShowsOneVideoAndTheSecondCallHearsNo) {
  Tap(offer->gameObject());
  ASSERT_TRUE(AdOnScreen());
  // The second press lands on the advertisement, which covers the offer.
  Tap(offer->gameObject());
  // Still silent: had the press reached the offer, a false would be here already.
  EXPECT_TRUE(answers.got.empty());
  EXPECT_TRUE(AdOnScreen());
  // A second call that does get through finds nothing loaded.
  Answers second;
  ads->ShowRewardAd(second.Callback());
  // With nothing loaded the answer is given inside the call, before any frame runs.
  EXPECT_EQ(second.got, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet."));
  RunFor(5.2f);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  EXPECT_EQ(second.got.size(), 1u);
}

TEST_F(Watching, ClosingEarlyPaysNothingAndAsksForANewVideoASecondLater) {
  Tap(offer->gameObject());
  RunFor(2.f);
  // Fetched while the advertisement is up, as its parts can only be looked up on its screen.
  GameObject* close = AdPart("Button_Close");
  Tap(close);
  const double closedAt = now();
  EXPECT_FALSE(AdOnScreen());
  EXPECT_FALSE(net->isShowing());
  EXPECT_TRUE(log.Contains("Rewarded ad full screen content closed."));
  // Pressing again before the new video is in: nothing to show.
  Tap(offer->gameObject());
  // The single no belongs to this second press, which found nothing loaded. Closing the video
  // early gave its own caller no answer at all.
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  ASSERT_GE(RunUntilRequests(2, 3.f), 0);
  EXPECT_NEAR(net->loadRequests()[1].time - closedAt, 1.0, 1.5 * kDt);
  // Twice the length of a video, so a reward still pending from the closed one would have come by
  // now.
  RunFor(10.f);
  EXPECT_EQ(answers.got, std::vector<bool>{false}) << "the closed video never pays";
  EXPECT_TRUE(tasks.empty());
  EXPECT_FALSE(log.Contains("granted a reward"));
  // The new one plays to its end.
  answers.got.clear();
  ASSERT_TRUE(ads->IsRewardLoaded());
  Tap(offer->gameObject());
  RunFor(5.2f);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  EXPECT_EQ(tasks.size(), 1u);
}

TEST_F(Watching, AFailedShowCallsNothingAndLoadsAgainTwoSecondsLater) {
  // One entry covers just the next show; the later one in this test plays normally.
  net->settings().showScript = {AdShowOutcome::Fail};
  Tap(offer->gameObject());
  const double failedAt =
      RunUntil([&] { return log.Contains("Rewarded ad failed to open full screen content with error : "); }, 0.5f);
  ASSERT_GT(failedAt, 0);
  EXPECT_FALSE(AdOnScreen());
  // A video that failed to show is used up too, so a new one has to be loaded.
  EXPECT_FALSE(ads->IsRewardLoaded());
  ASSERT_GE(RunUntilRequests(2, 4.f), 0);
  // Two seconds after a failure, against one after a normal close.
  EXPECT_NEAR(net->loadRequests()[1].time - failedAt, 2.0, 1.5 * kDt);
  // The caller hears nothing, neither yes nor no.
  EXPECT_TRUE(answers.got.empty());
  RunFor(1.1f);
  ASSERT_TRUE(ads->IsRewardLoaded());
  Tap(offer->gameObject());
  RunFor(5.2f);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
}

// Reports the application pauses the world sends.
struct PauseProbe : Component {
  // Pauses and resumes in the order they arrived: true for a pause, false for the return.
  std::vector<bool> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(AdsHeadless, WithoutAnyUiTheVideoRunsOutInUnscaledTime) {
  // Without the UI systems there is no button to tap, so the show is called directly.
  AdsWorld run(false);
  run.Install();
  auto* probe = run.w.CreateObject("Probe")->AddComponent<PauseProbe>();
  run.RunFor(1.5f);
  ASSERT_TRUE(run.ads->IsRewardLoaded());
  // Set only after the video has loaded, so that just the watching and the reload run at scale
  // zero.
  Time::SetTimeScale(0.f);  // a paused game
  Answers answers;
  run.ads->ShowRewardAd(answers.Callback());
  // Reported during the show call itself, as no frame has run since.
  EXPECT_EQ(probe->seen, std::vector<bool>{true}) << "the application pauses behind the video";
  // 4.9 and then 5.1 seconds: the five-second video ends between the two, though game time stands
  // still.
  run.RunFor(4.9f);
  EXPECT_TRUE(answers.got.empty());
  run.RunFor(0.2f);
  EXPECT_EQ(answers.got, std::vector<bool>{true});
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  // The reload waits in game time: not while the game stands still.
  run.RunFor(3.f);
  EXPECT_EQ(run.requests(), 1u);
  // The wait picks up again once game time runs. The scale is global, so this also puts it back
  // for the tests that follow.
  Time::SetTimeScale(1.f);
  run.RunFor(1.1f);
  EXPECT_EQ(run.requests(), 2u);
}

TEST_F(AdsTest, AVideoTheServiceWontShowAnyMoreIsReplaced) {
  // Loaded videos go stale on real services; a stale one must not hold the slot.
  LocalAdSettings s = TestSettings();
  // Loaded a little after one second, the video goes stale a little after four. At 4.5 s it is
  // gone and its replacement is still loading.
  s.adLifetime = 3;
  Install(s);
  Answers answers;
  Button* offer = VideoButton([&] { ads->ShowRewardAd(answers.Callback()); });
  RunFor(1.5f);
  ASSERT_TRUE(ads->IsRewardLoaded());
  RunFor(3.f);
  EXPECT_FALSE(ads->IsRewardLoaded());
  EXPECT_EQ(requests(), 2u) << "a fresh video is asked for at once";
  Tap(offer->gameObject());
  // Neither the stale video nor the one on its way can be shown, so the press hears no.
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  RunFor(1.f);
  ASSERT_TRUE(ads->IsRewardLoaded());
  Tap(offer->gameObject());
  // The video runs its full five seconds although its lifetime is three: the limit counts for one
  // waiting, not for one being watched.
  RunFor(5.2f);
  EXPECT_EQ(answers.got, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace ads_test
