// The window losing the focus pauses the game and lets go of the input.
#include "engine/platform/FocusPause.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

using namespace eng;

namespace {

class PauseListener : public Component {
 public:
  std::vector<bool> heard;
  float movedScaled = 0;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
  void Update() override { movedScaled += Time::deltaTime(); }
};

class FocusPauseTest : public ::testing::Test {
 protected:
  FocusPauseTest() {
    Screen::SetSize(1280, 720);
    in = w.AddOwnedSystem(std::make_unique<InputSystem>());
    pause = w.AddOwnedSystem(std::make_unique<FocusPause>());
    listener = w.CreateObject("Listener")->AddComponent<PauseListener>();
  }
  ~FocusPauseTest() override { Input::SetCursorLocked(false); }
  void Send(InputEventType t, int key = 0) {
    InputEvent e;
    e.type = t;
    e.key = key;
    in->Feed(e);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Step(1 / 60.f);
  }
  World w;
  InputSystem* in = nullptr;
  FocusPause* pause = nullptr;
  PauseListener* listener = nullptr;
};

TEST_F(FocusPauseTest, LosingFocusStopsGameTimeReleasesKeysAndComesBack) {
  w.clock().timeScale = 0.5f;  // bullet time running when the player switches away
  Input::SetCursorLocked(true);
  Send(InputEventType::KeyDown, 'w');
  Frames(2);
  ASSERT_TRUE(Input::GetKey('w'));
  float before = listener->movedScaled;

  Send(InputEventType::FocusLost);
  Frames(1);
  EXPECT_TRUE(pause->paused());
  EXPECT_FALSE(Input::GetKey('w'));
  EXPECT_FALSE(Input::cursorLocked());
  EXPECT_EQ(listener->heard, (std::vector<bool>{true}));
  EXPECT_TRUE(w.applicationPaused());
  float paused = listener->movedScaled;
  Frames(120);
  EXPECT_FLOAT_EQ(listener->movedScaled, paused);  // nothing moves in game time
  EXPECT_GE(paused, before);

  Send(InputEventType::FocusGained);
  Frames(1);
  EXPECT_FALSE(pause->paused());
  EXPECT_FLOAT_EQ(w.clock().timeScale, 0.5f);
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
  Frames(10);
  EXPECT_GT(listener->movedScaled, paused);
}

// An ad on screen pauses the game too; the player switching away and back
// while it shows must not end the ad's pause (the revival video would count
// as closed).
TEST_F(FocusPauseTest, AnAdPauseOutlastsAFocusLossInsideIt) {
  w.SetApplicationPaused(true);  // the ad opens
  Send(InputEventType::FocusLost);
  Frames(1);
  Send(InputEventType::FocusGained);
  Frames(1);
  EXPECT_EQ(listener->heard, (std::vector<bool>{true}));
  EXPECT_TRUE(w.applicationPaused());
  w.SetApplicationPaused(false);  // the ad closes
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
}

}  // namespace
