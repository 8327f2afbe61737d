// Keeping a video loaded: the fallback unit and the 2 s / 30 s retries, no
// fill, no network, and the settings the stand-in takes from the environment.
#include <map>

#include "AdsFixture.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Json.h"

namespace ads_test {
namespace {

// One way a load can end without a video, and the text it must leave in the log.
struct FailureCase {
  const char* name;
  AdLoadOutcome outcome;
  // Looked for inside the log, so a row may hold just a piece of the message.
  const char* logged;
};

// Runs the whole retry cycle once for each kind of failure. Counted from the first request, the
// second is due at 1 + 2 = 3 s and the third at 3 + 1 + 30 = 34 s, inside the 40 s limit.
TEST_F(AdsTest, TwoFailedLoadsRetryFromTheFallbackAfter2AndThen30Seconds) {
  const FailureCase cases[] = {
      {"error", AdLoadOutcome::Error, "Rewarded ad failed to load an ad with error : Internal error."},
      {"no fill", AdLoadOutcome::NoFill, "Rewarded ad failed to load an ad with error : No fill."},
      {"neither ad nor error", AdLoadOutcome::Empty, "neither an ad nor an error"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A world of its own for each case, with its own log and request list. The fixture is an
    // AdsWorld too, so everything here must go through run: the fixture's net and ads stay null in
    // this test.
    AdsWorld run;
    LocalAdSettings s = TestSettings();
    // Just two outcomes are scripted; the third load falls outside the script and brings a video.
    s.loadScript = {c.outcome, c.outcome};
    run.Install(s);
    ASSERT_GE(run.RunUntilRequests(3, 40.f), 0);
    EXPECT_TRUE(run.log.Contains(c.logged));
    // A reference to the network's own list, not a copy: r[3] below reads a request made after
    // this line.
    const auto& r = run.net->loadRequests();
    EXPECT_EQ(r[0].unitId, run.ads->adUnitRewardId_High);
    EXPECT_EQ(r[1].unitId, run.ads->adUnitRewardId_Low);
    EXPECT_EQ(r[2].unitId, run.ads->adUnitRewardId_Low);
    // Each failure arrives a load (1 s) after its request.
    EXPECT_NEAR(r[1].time - r[0].time, 1 + 2, 2 * kDt);
    // Two frames of slack, about 0.033 s, since the world only moves in whole frames.
    EXPECT_NEAR(r[2].time - r[1].time, 1 + 30, 2 * kDt);
    EXPECT_FALSE(run.ads->IsRewardLoaded());
    // The third attempt succeeds: back to the primary unit, quick retry re-armed.
    run.RunFor(1.1f);
    ASSERT_TRUE(run.ads->IsRewardLoaded());
    EXPECT_TRUE(run.ads->canOpenRewardedTwice());
    EXPECT_EQ(run.ads->adUnitRewardId, run.ads->adUnitRewardId_High);
    Answers answers;
    run.ads->ShowRewardAd(answers.Callback());
    // The video takes 5 of these 8 s. By the time the fourth request goes out the caller must have
    // been answered, exactly once.
    ASSERT_GE(run.RunUntilRequests(4, 8.f), 0);
    EXPECT_EQ(answers.got, std::vector<bool>{true});
    EXPECT_EQ(r[3].unitId, run.ads->adUnitRewardId_High);
  }
}

// Requests fall at about 0, 3, 34, 65 and 96 s, so the fifth comes well within 120 s.
TEST_F(AdsTest, WithNoFillTheRetriesGoOnEvery30SecondsUntilOneFills) {
  LocalAdSettings s = TestSettings();
  s.fillRate = 0;
  Install(s);
  ASSERT_GE(RunUntilRequests(5, 120.f), 0);
  const auto& r = net->loadRequests();
  // Starts at the third request because the gap before the second is the short one, 3 s. The later
  // gaps are 1 s of loading and 30 s of waiting.
  for (size_t i = 2; i < r.size(); ++i) {
    EXPECT_EQ(r[i].unitId, ads->adUnitRewardId_Low);
    EXPECT_NEAR(r[i].time - r[i - 1].time, 31, 2 * kDt);
  }
  Answers answers;
  // The fifth request has just gone out and nothing is loaded, so the caller is refused at once,
  // without a frame being stepped.
  ads->ShowRewardAd(answers.Callback());
  EXPECT_EQ(answers.got, std::vector<bool>{false});
  // The fifth load, already under way, is still expected to fail. The sixth follows 1 + 30 s after
  // it, which leaves 1 s of the 32 to spare.
  net->settings().fillRate = 1;
  ASSERT_GE(RunUntilRequests(6, 32.f), 0);
  RunFor(1.1f);
  EXPECT_TRUE(ads->IsRewardLoaded());
  EXPECT_EQ(ads->adUnitRewardId, ads->adUnitRewardId_High);
}

TEST_F(AdsTest, WithoutANetworkNothingIsRequestedAndLoadingResumesWhenItReturns) {
  LocalAdSettings s = TestSettings();
  s.online = false;
  Install(s);
  // Long enough for two of the 30 s waits to pass, so a request made by a later attempt would show
  // as well.
  RunFor(65.f);
  EXPECT_EQ(requests(), 0u);
  EXPECT_TRUE(log.Contains("No network connection"));
  EXPECT_TRUE(ads->canOpenRewardedTwice()) << "a skipped load is no failure";
  net->settings().online = true;
  // Looked at again within the long wait, from the primary unit.
  ASSERT_GE(RunUntilRequests(1, 31.f), 0);
  EXPECT_EQ(net->loadRequests()[0].unitId, ads->adUnitRewardId_High);
  RunFor(1.1f);
  EXPECT_TRUE(ads->IsRewardLoaded());
}

// The first half fills a component from JSON without any world; the second follows the installed
// service from a repeated install to its destruction.
TEST_F(AdsTest, ContentSetsTheUnitsAndOneObjectServesTheRun) {
  ComponentRegistry reg;
  RegisterAdsComponents(reg);
  auto type = reg.Find("GoogleMobileAdsDemoScript");
  ASSERT_TRUE(type);
  auto c = type->Create();
  auto json = Json::Parse(R"({"adUnitRewardId_High": "unit-a", "adUnitRewardId_Low": "unit-b"})");
  ASSERT_TRUE(json);
  std::vector<std::string> errors;
  ASSERT_TRUE(reg.Fill(*c, *type, *json, errors));
  // The cast relies on the registry having created the class registered under this name.
  auto* filled = static_cast<GoogleMobileAdsDemoScript*>(c.get());
  EXPECT_EQ(filled->adUnitRewardId_High, "unit-a");
  EXPECT_EQ(filled->adUnitRewardId_Low, "unit-b");

  Install();
  EXPECT_EQ(InstallAdvertising(w), ads) << "a second install keeps the first";
  RunFor(1.5f);
  ASSERT_TRUE(RewardedVideo().IsRewardLoaded());
  // Taken while the object is alive, and afterwards compared only as an address: ads must not be
  // dereferenced once the object is destroyed.
  IRewardedVideo* installed = ads;
  w.Destroy(ads->gameObject());
  // Destruction is checked after a frame has run, not straight after the call.
  Frame();
  EXPECT_FALSE(GoogleMobileAdsDemoScript::Instance);
  EXPECT_NE(&RewardedVideo(), installed);
  EXPECT_FALSE(RewardedVideo().IsRewardLoaded()) << "back to the service that never has a video";
  // The stand-in's own object goes with the network.
  EXPECT_TRUE(w.Find("LocalAdNetwork"));
  // The fixture's pointer still held the network after the service was gone, which is why its
  // object could be found above.
  net.reset();
  Frame();
  EXPECT_FALSE(w.Find("LocalAdNetwork"));
}

// Parses two sets of variables through the same lookup: first valid values with stray spaces and
// mixed case, then values that must be refused.
TEST(LocalAdSettingsTest, TheEnvironmentScriptsTheStandInAndBadValuesKeepTheDefaults) {
  std::map<std::string, std::string> env = {
      {"OUTBREAK_ADS_FILL_RATE", "0.25"},
      {"OUTBREAK_ADS_LOAD_DELAY", " 2.5 "},
      {"OUTBREAK_ADS_DURATION", "3"},
      {"OUTBREAK_ADS_LOAD_SCRIPT", "error, NoFill,empty,fill"},
      {"OUTBREAK_ADS_SHOW_SCRIPT", "fail,play"},
      {"OUTBREAK_ADS_OFFLINE", "yes"},
      {"OUTBREAK_ADS_CONSENT", "declined"},
      {"OUTBREAK_ADS_CONSENT_STORED", "0"},
      {"OUTBREAK_ADS_LIFETIME", "60"},
  };
  // Answers null for a variable that is not set, as getenv does. It holds env by reference, so
  // assigning a new map below changes what it finds.
  auto lookup = [&env](const char* n) -> const char* {
    auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  LocalAdSettings s = LocalAdSettings::FromVariables(lookup);
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(s.loadDelay, 2.5f);
  EXPECT_FLOAT_EQ(s.adDuration, 3.f);
  EXPECT_FLOAT_EQ(s.adLifetime, 60.f);
  EXPECT_EQ(s.loadScript, (std::vector<AdLoadOutcome>{AdLoadOutcome::Error, AdLoadOutcome::NoFill, AdLoadOutcome::Empty,
                                                      AdLoadOutcome::Fill}));
  EXPECT_EQ(s.showScript, (std::vector<AdShowOutcome>{AdShowOutcome::Fail, AdShowOutcome::Play}));
  // The variable has the opposite sense of the field: "yes" to offline gives online == false.
  EXPECT_FALSE(s.online);
  EXPECT_EQ(s.consent, AdConsentAnswer::Declined);
  EXPECT_FALSE(s.consentKnownAtStart);

  const LocalAdSettings defaults;
  // Among these, 1.5 is above a full rate, "5s" has a number followed by other text, and nan would
  // slip through a plain check for values below zero.
  env = {
      {"OUTBREAK_ADS_FILL_RATE", "1.5"},
      {"OUTBREAK_ADS_LOAD_DELAY", "-1"},
      {"OUTBREAK_ADS_DURATION", "5s"},
      {"OUTBREAK_ADS_INIT_DELAY", "nan"},
      {"OUTBREAK_ADS_LOAD_SCRIPT", "fill,maybe"},
      {"OUTBREAK_ADS_OFFLINE", "sometimes"},
      {"OUTBREAK_ADS_CONSENT", "granted,declined"},
      {"OUTBREAK_ADS_LIFETIME", ""},
  };
  // Created after the first parse, so the count below covers the second one alone.
  LogCapture log;
  s = LocalAdSettings::FromVariables(lookup);
  // Eight entries, eight warnings: a bad value is reported and does not stop the rest from being
  // read.
  EXPECT_EQ(log.Count(LogLevel::Warning), 8);
  EXPECT_TRUE(log.Contains("OUTBREAK_ADS_LOAD_SCRIPT=\"fill,maybe\""));
  EXPECT_FLOAT_EQ(s.fillRate, defaults.fillRate);
  EXPECT_FLOAT_EQ(s.loadDelay, defaults.loadDelay);
  EXPECT_FLOAT_EQ(s.adDuration, defaults.adDuration);
  EXPECT_FLOAT_EQ(s.initDelay, defaults.initDelay);
  EXPECT_FLOAT_EQ(s.adLifetime, defaults.adLifetime);
  // One unknown word discards the whole list; the valid "fill" before it is not kept.
  EXPECT_TRUE(s.loadScript.empty());
  EXPECT_EQ(s.online, defaults.online);
  EXPECT_EQ(s.consent, defaults.consent);
}

}  // namespace
}  // namespace ads_test
