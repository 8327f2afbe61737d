// The whole loop a new player goes through, from the first scene, touching
// only named controls on the screen: the splash brings up the hub, which
// opens the daily rewards by itself (collected: day 1's coins), the level
// button opens the level selection on 1-1, play loads the first map (the
// automatic player does the fighting), the results pay and "next" leads back
// to the hub, where the level selection opens by itself on 1-2 with the
// lucky draw over it (its free spin taken, the prize's notice and the wheel
// closed) and the coin counters show the new balance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConst.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/match/UIFinishNormal.h"
#include "game/progression/LuckDraw.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/run/AutoPlayer.h"
#include "game/run/EngineBoot.h"
#include "game/run/NamedControls.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowManager.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

class WholeLoop : public testsupport::GameWorldTest {
 protected:
  void SetUp() override { ASSERT_TRUE(services.scenes->LoadScene("Launch")); }

  void Step() {
    // Frames here take no real time: the splash's background load must not
    // lose a race against them.
    services.scenes->WaitForPreparation();
    world.Step(kDt);
    if (scenes.empty() || scenes.back() != world.activeSceneName()) scenes.push_back(world.activeSceneName());
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) Step();
  }
  // Runs frames until `done` holds, at most `limit` seconds; false on timeout.
  template <class F>
  bool Until(F done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // A finger on the control's centre, up again a frame later.
  void Tap(const char* name) {
    Button* b = FindShownButton(world, name);
    ASSERT_NE(b, nullptr) << name << " is not on the screen";
    Vec2 at = ScreenCenterOf(*b);
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, at, 5);
    Step();
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, at, 5);
    Step();
  }
  bool Shown(const char* name) const { return FindShownButton(world, name) != nullptr; }
  // The same for a control of one open window.
  Button* InWindow(UIType type, const char* name) const {
    auto& windows = UIWindowManager::GetInstance()->allWindowDic;
    auto it = windows.find(type);
    return it == windows.end() || !it->second ? nullptr : FindShownButtonIn(it->second->transform(), name);
  }
  void TapIn(UIType type, const char* name) {
    Button* b = InWindow(type, name);
    ASSERT_NE(b, nullptr) << name << " is not on the screen";
    Vec2 at = ScreenCenterOf(*b);
    testsupport::FeedPointer(services.input, InputEventType::TouchDown, at, 5);
    Step();
    testsupport::FeedPointer(services.input, InputEventType::TouchUp, at, 5);
    Step();
  }
  static UIType Front() {
    return UIMainController::instance ? UIMainController::instance->GetCurrentUIType() : UIType::UnKnown;
  }
  static UIType PopUp() {
    return UIMainController::instance ? UIMainController::instance->GetCurrentHTTPUIType() : UIType::UnKnown;
  }
  // Every coin figure on the screen.
  std::vector<std::string> CoinFigures() const {
    std::vector<std::string> out;
    for (Text* t : world.FindObjectsOfType<Text>())
      if (t->gameObject()->name == "Text_Num") out.push_back(t->text);
    return out;
  }

  World& world = game.world();
  EngineServices& services = game.services();
  std::vector<std::string> scenes;
};

TEST_F(WholeLoop, FreshInstallPlaysTheFirstLevelAndComesBackToTheNext) {
  ArchiveData& archive = ArchiveData::GetInstance();
  const int coinsAtStart = archive.GetPlayerMoney();

  // The splash hands over to the hub.
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "Start" && Shown("Button_Map"); }, 10.f));
  Seconds(1.f);  // the hub's own sequence runs 0.1 s after it starts
  // A first start: the daily rewards are up; day 1 pays 5000 coins.
  ASSERT_EQ(Front(), UIType::SignPlane);
  TapIn(UIType::SignPlane, "Button_Collect");
  EXPECT_EQ(archive.GetPlayerMoney(), coinsAtStart + 5000);
  ASSERT_EQ(PopUp(), UIType::RecieveRewardPlane);
  Seconds(1.f);  // the notice pops in
  TapIn(UIType::RecieveRewardPlane, "Button_Close");
  Seconds(1.f);
  ASSERT_EQ(Front(), UIType::UnKnown) << "the daily rewards closed after collecting";
  const int coinsBeforeLevel = archive.GetPlayerMoney();
  Tap("Button_Map");
  ASSERT_TRUE(Until([&] { return Shown("Button_Play"); }, 3.f));
  Seconds(0.8f);
  // A new player: map 1, level 1-1 chosen.
  EXPECT_EQ(GameConst::GetInstance().currentMapName, "NormalMap0");
  EXPECT_EQ(GameConst::GetInstance().currentNormalMapLevel, 0);
  Tap("Button_Play");

  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "ZombieNormal1"; }, 10.f));
  ASSERT_TRUE(Until([&] { return AutoPlayer::AttachToPlayer(world) != nullptr; }, 2.f));
  ASSERT_TRUE(Until([&] { return Shown("Button_Next") || Shown("Button_Retry"); }, 600.f));
  ASSERT_TRUE(Shown("Button_Next")) << "the automatic player lost level 1-1";
  UIFinishNormal* finish = world.FindObjectOfType<UIFinishNormal>();
  ASSERT_NE(finish, nullptr);
  const int reward = finish->reward;
  EXPECT_GE(reward, 2000);  // the first clear of a level pays its bonus
  EXPECT_EQ(archive.GetPlayerMoney(), coinsBeforeLevel + reward);
  // The results count their coins up to the reward before the player moves on.
  ASSERT_TRUE(Until([&] { return finish->txtReward && finish->txtReward->text == "x" + std::to_string(reward); }, 8.f));
  Tap("Button_Next");

  // Back in the hub: the level selection opens by itself on the next level.
  ASSERT_TRUE(Until([&] { return world.activeSceneName() == "Start"; }, 10.f));
  ASSERT_TRUE(Until([&] { return Front() == UIType::LuckDrawPlane; }, 3.f)) << "the lucky draw opens after a match";
  Seconds(1.f);
  if (PopUp() == UIType::FreeRewardPlane) {  // the free reward offer: passed by
    TapIn(UIType::FreeRewardPlane, "Button_Cancel");
    Seconds(1.f);
  }
  TapIn(UIType::LuckDrawPlane, "Button_LuckDraw");
  LuckDrawPlane* draw = LuckDrawPlane::instance;
  ASSERT_NE(draw, nullptr);
  ASSERT_TRUE(draw->_currentLuckDraw->spinning());
  ASSERT_TRUE(Until([&] { return PopUp() == UIType::RecieveRewardPlane; }, 25.f)) << "the spin pays";
  Seconds(1.f);
  TapIn(UIType::RecieveRewardPlane, "Button_Close");
  Seconds(1.f);
  TapIn(UIType::LuckDrawPlane, "Button_Close");
  Seconds(1.f);
  ASSERT_EQ(Front(), UIType::MapChoosePlane) << "the level selection is in front again";
  ASSERT_TRUE(Shown("Button_Play"));
  EXPECT_EQ(GameConst::GetInstance().currentMapName, "NormalMap0");
  EXPECT_EQ(GameConst::GetInstance().currentNormalMapLevel, 1);  // "1-2"
  EXPECT_EQ(archive.GetMapLevel("NormalMap0"), 1);
  const std::string balance = std::to_string(coinsBeforeLevel + reward);
  std::vector<std::string> figures = CoinFigures();
  ASSERT_FALSE(figures.empty());
  for (const std::string& f : figures) EXPECT_EQ(f, balance);

  const std::vector<std::string> expected = {"Launch", "Start", "ZombieNormal1", "Start"};
  EXPECT_EQ(scenes, expected);
}

}  // namespace
