// The notices on a 4:3 screen: every window and every button stays on it.
#include <gtest/gtest.h>

#include <string>

#include "game/services/RatingPrompt.h"
#include "tests/game/ui_notices/NoticesFixture.h"

namespace noticetest {
namespace {

// Opens the notices on a 960x720 screen and checks for each button found below them that both
// corners of its world rectangle lie on the screen.
class NarrowScreen : public NoticesWorld {
 protected:
  void SetUp() override { Boot(true, {960, 720}); }
  void ExpectOnScreen(GameObject* root) {
    ASSERT_NE(root, nullptr);
    const Rect screen{0, 0, 960, 720};
    int buttons = 0;
    for (Button* b : root->GetComponentsInChildren<Button>()) {
      ++buttons;
      Rect r = RectTransform::Of(b->gameObject())->worldRect();
      EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max())) << b->gameObject()->path();
    }
    // Without this, a window in which no button was found would pass with nothing checked.
    EXPECT_GT(buttons, 0) << root->name;
  }
};

TEST_F(NarrowScreen, EveryNoticeFitsA4To3Screen) {
  for (UIType t : {UIType::RecieveRewardPlane, UIType::MoreMoneyPlane, UIType::FreeRewardPlane}) {
    SCOPED_TRACE(UITypeName(t));
    mc->HttpPush(t);
    // The window gets about 48 frames to settle before its buttons are measured.
    Seconds(0.8f);
    ExpectOnScreen(world->Find(UITypeName(t)));
    mc->HttpPop(nullptr);
  }
  mc->Push(UIType::GameQuitPlane);
  Seconds(0.8f);
  ExpectOnScreen(world->Find("GameQuitPlane"));
  RatingPrompt::Get().ShowRateUs(true);
  Frame();
  ExpectOnScreen(world->Find("RateUs"));
}

}  // namespace
}  // namespace noticetest
