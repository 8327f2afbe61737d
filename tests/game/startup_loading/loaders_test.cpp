/*
 * Runs the two loading screens, Splash and LoadingGame, frame by frame and checks when they switch
 * scene and what their bar shows. Each test begins a "Loader" scene, builds a loader with
 * MakeLoader, starts it, then steps the world until the active scene name changes. The bar follows
 * elapsed time up to 0.9, jumps to 1 and then the scene switches. The time scale is global, so
 * tests that set it to 0 put it back to 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/startup/LoadingGame.h"
#include "game/startup/Splash.h"

using namespace outbreak;

namespace {
constexpr float kDt = 1.f / 60.f;

// A world with code scenes "Start" and "Match", and a loader whose bar is 200
// units wide and whose filling is 28 high.
class Loaders : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.Register("Start", [](eng::World& w) { w.CreateObject("Menu"); });
    scenes.Register("Match", [](eng::World& w) { w.CreateObject("Arena"); });
  }

  // Builds root, bar and filling and wires them to a loader of either class. The caller must still
  // call StartLoading, whose arguments differ between the two.
  template <class L>
  L* MakeLoader(float showTime) {
    eng::GameObject* root = world.CreateObject("Loader");
    eng::GameObject* bar = world.CreateObject("Bar", root);
    eng::GameObject* fill = world.CreateObject("Fill", bar);
    eng::RectTransform* barRt = eng::RectTransform::Of(bar);
    barRt->sizeDelta = {200, 20};
    eng::RectTransform* fillRt = eng::RectTransform::Of(fill);
    // Both anchors sit at one point, so the filling's size comes from sizeDelta alone; the pivot
    // at x 0 makes it grow to the right from the bar's left end.
    fillRt->anchorMin = fillRt->anchorMax = {0, 0.5f};
    fillRt->pivot = {0, 0.5f};
    fillRt->sizeDelta = {0, 28};
    L* l = root->AddComponent<L>();
    l->bottomGrid = eng::Ref<eng::RectTransform>(barRt);
    l->_image_SliderContent = eng::Ref<eng::RectTransform>(fillRt);
    l->_bannarShowTime = showTime;
    return l;
  }

  float FillWidth(ProgressLoader* l) { return l->_image_SliderContent->rect().width; }

  // Steps until the scene changes (or `limit` seconds); the bar values seen
  // while the loader was still showing, and the seconds it took.
  float RunUntilSwitch(ProgressLoader* l, float limit, std::vector<float>* bars = nullptr) {
    const std::string before = world.activeSceneName();
    float t = 0;
    while (t < limit && world.activeSceneName() == before) {
      // Read before the step, because the step may switch scenes and destroy the loader. The last
      // value stored is therefore the one from just before the switch.
      if (bars) bars->push_back(l->progressValue());
      world.Step(kDt);
      t += kDt;
    }
    return t;
  }

  eng::World world;
  // Declared after world, since members are built in order and Install needs a finished world.
  eng::SceneManager& scenes = eng::SceneManager::Install(world);
};
}  // namespace

TEST_F(Loaders, QuickLoadStillWaitsTheMinimumTimeWithTheBarFollowingElapsedTime) {
  struct Case {
    bool splash;
    float showTime;
  };
  for (Case c : {Case{true, 10.f}, Case{false, 5.f}}) {
    SCOPED_TRACE(c.splash ? "Splash" : "LoadingGame");
    world.BeginScene("Loader");
    ProgressLoader* l = nullptr;
    if (c.splash) {
      Splash* s = MakeLoader<Splash>(c.showTime);
      s->StartLoading();
      l = s;
    } else {
      LoadingGame* g = MakeLoader<LoadingGame>(c.showTime);
      g->StartLoading("Match");
      l = g;
    }
    // The raw pointer dangles once the scene has switched; the Ref turns null instead, which is
    // checked below.
    eng::Ref<ProgressLoader> ref(l);
    EXPECT_FLOAT_EQ(l->progressValue(), 0.f);
    // Half way: the load is long done, the bar stands at 0.9 x half.
    for (float t = 0; t < c.showTime / 2; t += kDt) world.Step(kDt);
    // For the 10 s splash: 5 s of 10 s is half, and 0.9 x 0.5 = 0.45.
    EXPECT_NEAR(l->progressValue(), 0.45f, 0.02f);
    // At 0.45 the filling is 201 x 0.45 = 90.45 units wide.
    EXPECT_NEAR(FillWidth(l), 201.f * l->progressValue(), 0.01f);
    EXPECT_FLOAT_EQ(l->_image_SliderContent->rect().height, 28.f);

    std::vector<float> bars;
    // Adds the half already stepped above, so the sum is the whole time since the start.
    float waited = c.showTime / 2 + RunUntilSwitch(l, 2 * c.showTime, &bars);
    EXPECT_EQ(world.activeSceneName(), c.splash ? "Start" : "Match");
    EXPECT_GE(waited, c.showTime);
    EXPECT_LT(waited, c.showTime + 0.3f);  // the end: a frame, 0.1 s at 1, the switch
    EXPECT_FALSE(ref.get()) << "the loader goes with its scene";
    ASSERT_GE(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars.back(), 1.f) << "jumps to 1 just before the switch";
    float highestBefore = 0;
    // The rise is checked up to the first 1, which leaves the final jump out of highestBefore.
    // What remains must end between 0.85 and 0.9.
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
      if (bars[i] == 1.f) break;
      EXPECT_GE(bars[i], highestBefore - 1e-6f) << "frame " << i;
      highestBefore = bars[i];
    }
    EXPECT_LE(highestBefore, 0.9f + 1e-5f);
    EXPECT_GT(highestBefore, 0.85f);
  }
}

TEST_F(Loaders, PausedGameHoldsTheMatchLoaderButNotTheSplash) {
  eng::Time::SetTimeScale(0.f);
  world.BeginScene("Loader");
  LoadingGame* g = MakeLoader<LoadingGame>(1.f);
  g->StartLoading("Match");
  // Runs for four times the show time, yet the loader's clock stands still at time scale 0, so
  // neither bar nor scene moves.
  RunUntilSwitch(g, 4.f);
  EXPECT_EQ(world.activeSceneName(), "Loader");
  EXPECT_FLOAT_EQ(g->progressValue(), 0.f);
  eng::Time::SetTimeScale(1.f);
}

TEST_F(Loaders, PausedGameDoesNotHoldTheSplash) {
  eng::Time::SetTimeScale(0.f);
  world.BeginScene("Loader");
  Splash* s = MakeLoader<Splash>(1.f);
  s->StartLoading();
  float waited = RunUntilSwitch(s, 4.f);
  EXPECT_EQ(world.activeSceneName(), "Start");
  // The splash counts real time, so 1 s of showing plus a short ending passes even while the game
  // is paused.
  EXPECT_LT(waited, 1.4f);
  eng::Time::SetTimeScale(1.f);
}

TEST_F(Loaders, ZeroShowTimeSwitchesAsSoonAsLoadedAndContinueSenceSkipsTheWait) {
  world.BeginScene("Loader");
  LoadingGame* g = MakeLoader<LoadingGame>(0.f);
  g->StartLoading("Match");
  EXPECT_LT(RunUntilSwitch(g, 2.f), 0.3f);
  EXPECT_EQ(world.activeSceneName(), "Match");

  // Back to "Loader", so that RunUntilSwitch has a scene name to see change again.
  world.BeginScene("Loader");
  Splash* s = MakeLoader<Splash>(30.f);
  s->StartLoading();
  world.Step(kDt);
  s->ContinueSence();
  // Far below the 30 s show time, and shorter than the 0.1 s an ordinary ending holds the bar at
  // 1.
  EXPECT_LT(RunUntilSwitch(s, 2.f), 0.1f);
  EXPECT_EQ(world.activeSceneName(), "Start");
}

TEST_F(Loaders, UnknownSceneIsReportedAndTheLoaderStops) {
  world.BeginScene("Loader");
  LoadingGame* g = MakeLoader<LoadingGame>(0.5f);
  eng::LogCapture log;
  g->StartLoading("ZombieNowhere");
  // Steps four times the show time, so a late switch would still be noticed.
  RunUntilSwitch(g, 2.f);
  EXPECT_EQ(world.activeSceneName(), "Loader");
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "\"ZombieNowhere\" could not be loaded"));
}

TEST_F(Loaders, MissingBarPartsAreSkipped) {
  world.BeginScene("Loader");
  // Neither bottomGrid nor _image_SliderContent is set here; the loader must still time its wait
  // and switch.
  LoadingGame* g = world.CreateObject("Bare")->AddComponent<LoadingGame>();
  g->_bannarShowTime = 0.2f;
  g->StartLoading("Match");
  RunUntilSwitch(g, 2.f);
  EXPECT_EQ(world.activeSceneName(), "Match");
}
