/*
 * Steps a world through the startup scenes to check LoadingOnces, which is kept across scene
 * changes and shares its match counters with MatchSession, and Splash, which holds the first scene
 * before the menu. A scene load takes effect as the world is stepped, so the tests step after
 * loading and before they read the static instances. The session, the requested frame rate and the
 * command-line language are process-wide, so the fixture resets them around its tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "game/startup/Language.h"
#include "game/startup/LoadingOnces.h"
#include "game/startup/Splash.h"
#include "game/startup/StartupComponents.h"

using namespace outbreak;

namespace {
constexpr float kDt = 1.f / 60.f;

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counters left by an earlier test would otherwise show through the new LoadingOnces.
    MatchSession::Instance() = MatchSession{};
    // Zeroed so that the 60 expected later can only come from the component running.
    LoadingOnces::requestedFrameRate = 0;
    scenes.Register("Start", [](eng::World& w) { w.CreateObject("Menu"); });
    scenes.Register("Launch", [](eng::World& w) { w.CreateObject("Boot")->AddComponent<LoadingOnces>(); });
  }
  void TearDown() override {
    SetCommandLineLanguage("");
    MatchSession::Instance() = MatchSession{};
  }
  void StepSeconds(float s) {
    // Runs whole frames, so it can go about one frame past the time asked for.
    for (float t = 0; t < s; t += kDt) world.Step(kDt);
  }
  eng::World world;
  // Declared after the world because members are built in order and Install needs a finished
  // world.
  eng::SceneManager& scenes = eng::SceneManager::Install(world);
};
}  // namespace

TEST_F(Startup, OneInstanceKeptAcrossScenesWithItsFlags) {
  // Set before the scene loads, because the component picks its language when it starts.
  SetCommandLineLanguage("Japanese");
  scenes.LoadScene("Launch");
  world.Step(kDt);
  world.Step(kDt);  // the scene switches at the end of the first frame; Start runs in the next
  LoadingOnces* first = LoadingOnces::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadingOnces::requestedFrameRate, 60);
  EXPECT_EQ(first->currentGameLanguage, GameLanguage::Japanese);
  EXPECT_EQ(first->currentTableLanguage, "Japanese");
  // A mark on this object: a fresh copy taking its place would not carry it.
  first->isToNextLevel = true;

  scenes.LoadScene("Start");
  world.Step(kDt);
  EXPECT_EQ(world.activeSceneName(), "Start");
  EXPECT_EQ(LoadingOnces::Instance.get(), first);
  EXPECT_TRUE(first->isToNextLevel);

  // Entering the first scene again brings a second copy; the kept one stays.
  scenes.LoadScene("Launch");
  StepSeconds(0.1f);
  EXPECT_EQ(LoadingOnces::Instance.get(), first);
  EXPECT_TRUE(first->isToNextLevel);
  // The pointer check alone would pass with a spare copy still alive, so the objects in the world
  // are counted too.
  EXPECT_EQ(world.FindObjectsOfType<LoadingOnces>().size(), 1u);
}

TEST_F(Startup, MatchCountersAreTheSessionsCounters) {
  scenes.LoadScene("Launch");
  world.Step(kDt);
  LoadingOnces* lo = LoadingOnces::Instance.get();
  ASSERT_NE(lo, nullptr);
  // Written on the session and read through the component here, then the other way round below, so
  // a one-time copy in either direction would fail.
  MatchSession::Instance().playTimes = 2;  // a match controller finishing a level
  EXPECT_EQ(lo->playTimes, 2);
  lo->isRatedUsBad = true;  // the rating prompt's feedback
  lo->alreadyPlayTimes = 4;
  EXPECT_TRUE(MatchSession::Instance().isRatedUsBad);
  EXPECT_EQ(MatchSession::Instance().alreadyPlayTimes, 4);
}

TEST_F(Startup, BackFromTheBackgroundInPortraitTurnsToLandscapeHalfASecondLater) {
  std::vector<ScreenOrientation> set;
  int resolutions = 0;
  ScreenOrientation now = ScreenOrientation::Portrait;
  struct Phone : IPlatformScreen {
    // A local struct cannot use the local variables of the function around it, so it holds
    // pointers to them, filled in below.
    std::vector<ScreenOrientation>* set;
    int* resolutions;
    ScreenOrientation* now;
    void SetTargetFrameRate(int) override {}
    // Full-screen calls add 1 and others add 100, so a total of 1 means exactly one call, and a
    // full-screen one.
    void SetResolution(int, int, bool full) override { *resolutions += full ? 1 : 100; }
    ScreenOrientation Orientation() const override { return *now; }
    void SetOrientation(ScreenOrientation o) override { set->push_back(o); }
  } phone;
  phone.set = &set;
  phone.resolutions = &resolutions;
  phone.now = &now;
  // Declared after the phone, so it is destroyed first and never outlives the object it publishes.
  QueryPublication<IPlatformScreen> published;
  published.Publish(&world, &phone);
  scenes.LoadScene("Launch");
  world.Step(kDt);
  LoadingOnces* lo = LoadingOnces::Instance.get();
  ASSERT_NE(lo, nullptr);

  lo->OnApplicationPause(true);  // going away: nothing
  StepSeconds(1.f);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(resolutions, 0);

  lo->OnApplicationPause(false);
  EXPECT_EQ(resolutions, 1);
  // The two waits add up to about 0.6 s and fall on either side of the half second: nothing is set
  // at 0.4 s, and the turn has happened by 0.6 s.
  StepSeconds(0.4f);
  EXPECT_TRUE(set.empty());
  StepSeconds(0.2f);
  EXPECT_EQ(set, std::vector<ScreenOrientation>{ScreenOrientation::LandscapeLeft});

  now = ScreenOrientation::LandscapeRight;
  lo->OnApplicationPause(false);
  StepSeconds(1.f);
  EXPECT_EQ(set.size(), 1u) << "already landscape: left as it is";

  // The desktop: no platform screen, nothing to turn, nothing breaks.
  published.Withdraw();
  lo->OnApplicationPause(false);
  StepSeconds(1.f);
  EXPECT_EQ(set.size(), 1u);
}

TEST(StartupScene, FirstSceneFileShowsTheSplashForItsTimeAndReachesTheMenu) {
  eng::Content::SetRoot("");
  // The component types are registered before the scene loads, since "Launch" is registered
  // without a builder function here and its objects come from the scene file.
  eng::RegisterUiComponents(eng::ComponentRegistry::Global());
  RegisterStartupComponents(eng::ComponentRegistry::Global());
  eng::Screen::SetSize(1280, 720);
  eng::World world;
  eng::SceneManager& scenes = eng::SceneManager::Install(world);
  scenes.Register("Start", [](eng::World& w) { w.CreateObject("Menu"); });
  ASSERT_TRUE(scenes.Register("Launch"));
  eng::LogCapture log;
  ASSERT_TRUE(scenes.LoadScene("Launch"));
  world.Step(kDt);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
  ASSERT_NE(LoadingOnces::Instance.get(), nullptr);
  Splash* s = Splash::instance.get();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->bottomGrid.get(), nullptr);
  ASSERT_NE(s->_image_SliderContent.get(), nullptr);
  EXPECT_FLOAT_EQ(s->_bannarShowTime, 1.5f);
  EXPECT_GT(s->bottomGrid->rect().width, 100.f);
  float t = 0;
  // The 5 s limit makes a splash that never ends fail the check below instead of hanging the test.
  while (t < 5.f && world.activeSceneName() == "Launch") {
    world.Step(kDt);
    t += kDt;
  }
  EXPECT_EQ(world.activeSceneName(), "Start");
  // The count starts after the first step, so the menu must not appear before the full 1.5 s show
  // time has been counted.
  EXPECT_GE(t, 1.5f);
  EXPECT_NE(LoadingOnces::Instance.get(), nullptr) << "kept across the switch";
  eng::Content::SetRoot("");
}
