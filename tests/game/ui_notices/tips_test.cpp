// The floating tip: where it goes in the menu and in a match, and that it
// leaves after its time.
#include "game/ui/notices/Tips.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "game/combat/WeaponBehavior.h"
#include "tests/game/ui_notices/NoticesFixture.h"
#include "game/core/GameUtility.h"

namespace noticetest {
namespace {

// Creates tips through GameUtility and checks which parent they get and when they go. The menu
// puts them under UIRootHelp; a match puts them under the object tagged UIRoot or, without one,
// leaves them parentless on their own canvas. Lifetimes are checked by running simulated time past
// the requested wait.
class FloatingTip : public NoticesWorld {
 protected:
  bool TipAlive() const { return world->FindObjectOfType<Tips>(true) != nullptr; }
  static std::string ParentName(GameObject* g) {
    Transform* p = g->transform()->parent();
    return p ? p->gameObject()->name : "";
  }
};

TEST_F(FloatingTip, InTheMenuItGoesOnThePopUpLayerAndLeavesAfterItsTime) {
  Boot(true);
  GameObject* tip = GameUtility::CreateDoMoveTips("Ads No Fill", 2);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(ParentName(tip), "UIRootHelp");
  EXPECT_EQ(TextIn(tip, "Text_Content")->text, "Ads No Fill");
  Frame();
  // Read after a frame has run, so that the layout has had a chance to place the box.
  Rect box = RectTransform::Of(tip->transform()->Find("Box")->gameObject())->worldRect();
  EXPECT_NEAR(box.center().x, 640.f, 1.f) << "centred on the screen";
  EXPECT_GT(box.width, 300.f);
  // One frame plus 1.9 s is still under the 2 s asked for; 0.2 s more is past it.
  Seconds(1.9f);
  EXPECT_TRUE(TipAlive());
  Seconds(0.2f);
  EXPECT_FALSE(TipAlive());
}

TEST_F(FloatingTip, InAMatchItGoesUnderTheUIRootObjectOrStaysOnItsOwnCanvas) {
  for (bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "UIRoot object" : "none");
    Boot(false);
    GameObject* hud = nullptr;
    if (tagged) {
      hud = world->CreateObject("HUDCanvas");
      hud->tag = "UIRoot";
      hud->AddComponent<Canvas>();
      RectTransform::Of(hud);
    }
    // What the weapons ask for: the floating tip (an empty magazine shows "NO AMMO" for 0.5 s).
    GameUtility::CreateDoMoveTips("NO AMMO", 0.5f);
    Tips* tip = world->FindObjectOfType<Tips>(true);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->stringContent->text, "NO AMMO");
    if (tagged) {
      EXPECT_EQ(tip->transform()->parent(), hud->transform());
      EXPECT_EQ(tip->transform()->localScale, Vec3(1));
    } else {
      EXPECT_EQ(tip->transform()->parent(), nullptr);
      EXPECT_TRUE(tip->GetComponent<Canvas>()->isRootCanvas()) << "drawn by its own canvas";
    }
    Frame();
    EXPECT_FALSE(ui.ui->drawList().quads().empty()) << "the tip is drawn";
    Seconds(0.6f);
    EXPECT_FALSE(TipAlive());
    // Drops the world with its tagged HUDCanvas, so the second pass starts with no UIRoot object
    // left over from the first.
    world.reset();
  }
}

TEST_F(FloatingTip, ABadWaitingTimeRemovesTheTipAtOnce) {
  Boot(false);
  LogCapture log;
  // NaN compares false with every number, so waiting for elapsed time to reach it would never end.
  // Expected instead are a warning and no tip after two frames.
  GameUtility::CreateDoMoveTips("x", std::nanf(""));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a duration"));
  Frame(2);
  EXPECT_FALSE(TipAlive());
}

}  // namespace
}  // namespace noticetest
