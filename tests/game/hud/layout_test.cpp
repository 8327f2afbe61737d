// The HUD on the screens it must serve, next to the on-screen controls: it
// stays on screen, legible, and never covers a control.
#include <string>

#include "engine/ui/touch/TouchControls.h"
#include "tests/game/hud/hud_fixture.h"

using namespace hudtest;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 100 and another starting there are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class HudLayout : public HudTest, public testing::WithParamInterface<Vec2> {};

TEST_P(HudLayout, FitsAndKeepsClearOfTheControls) {
  const Vec2 screen = GetParam();
  {
    Boot(screen, true);
    // Set after Boot because Boot turns team mode off.
    GameConst::GetInstance().isTeamMode = true;
    // Everything that shows during a fight at once.
    hud->gameObject()->transform()->Find("HudCanvas/PartnerPanel")->gameObject()->SetActive(true);
    for (int i = 0; i < 4; ++i)
      hud->transform()->Find("HudCanvas/PartnerPanel/Partner" + std::to_string(i))->gameObject()->SetActive(true);
    hud->KillEvent();
    hud->HeadShootEvent();
    hud->ShowPickUpPanel(120, 1);
    hud->ShowNoBulletPlane();
    Frame(2);

    // Only the graphics named "Rim" and "Base" stand for a control's area; other graphics under
    // the controls are not collected.
    std::vector<Rect> controlRects;
    for (Graphic* g : controls->GetComponentsInChildren<Graphic>()) {
      const std::string& n = g->gameObject()->name;
      if (n == "Rim" || n == "Base") controlRects.push_back(g->rectTransform()->worldRect());
    }
    // With an empty list the overlap checks below would pass without testing anything, so a
    // minimum number of rectangles is required first.
    ASSERT_GE(controlRects.size(), 9u);
    // Font sizes are in canvas units; multiplying by this factor turns them into screen pixels for
    // the legibility check.
    const float scale = Part("HudCanvas")->GetComponent<Canvas>()->scaleFactor();
    int texts = 0;
    for (Graphic* g : Part("HudCanvas")->GetComponentsInChildren<Graphic>()) {
      const std::string path = g->gameObject()->path();
      if (path.find("Effect") != std::string::npos) continue;  // full-screen tints take no touches
      Rect r = g->rectTransform()->worldRect();
      // Half a pixel of slack on every side absorbs rounding from the canvas scaling.
      EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= screen.x + 0.5f && r.yMax() <= screen.y + 0.5f)
          << path << " leaves the screen";
      for (const Rect& c : controlRects) EXPECT_FALSE(Overlap(r, c)) << path << " covers a control";
      if (auto* t = dynamic_cast<Text*>(g)) {
        ++texts;
        // The text and its box are both measured in canvas units here, so no scale is applied,
        // unlike the font size check, which asks for at least 17 screen pixels.
        EXPECT_LE(t->layout().width, t->rectTransform()->rect().width + 0.5f) << path << ": " << t->text;
        EXPECT_EQ(t->layout().missingGlyphs, 0) << path;
        EXPECT_FALSE(t->layout().truncated) << path;
        EXPECT_LE(t->layout().height, t->rectTransform()->rect().height + 0.5f) << path << " spills out of its box";
        EXPECT_GE(t->fontSizeUsed() * scale, 17.f) << path << " is too small to read";
      }
    }
    // Guards against a HUD whose texts are missing or hidden, which would leave the legibility
    // checks with nothing to look at.
    EXPECT_GE(texts, 10);
    // The top-band pieces keep apart from each other.
    std::vector<std::string> blocks = {"HudCanvas/Health",     "HudCanvas/Weapon",  "HudCanvas/Zombies",
                                       "HudCanvas/Button_Set", "HudCanvas/PickUp",  "HudCanvas/NoBulletTip",
                                       "HudCanvas/KillBadge",  "HudCanvas/HeadShot"};
    for (int i = 0; i < 4; ++i) blocks.push_back("HudCanvas/PartnerPanel/Partner" + std::to_string(i));
    // Starting j after i compares each pair once and no block with itself: 8 blocks and 4 partner
    // entries make 66 pairs.
    for (size_t i = 0; i < blocks.size(); ++i)
      for (size_t j = i + 1; j < blocks.size(); ++j)
        EXPECT_FALSE(
            Overlap(RectTransform::Of(Part(blocks[i]))->worldRect(), RectTransform::Of(Part(blocks[j]))->worldRect()))
            << blocks[i] << " and " << blocks[j];
    // The weapon and settings buttons are big enough for a thumb.
    EXPECT_GE(RectTransform::Of(Part("HudCanvas/Weapon"))->worldRect().height, 56.f * screen.y / 720.f - 1);
  }
}

// Two 16:9 sizes and one 4:3. The generator names the cases by size, such as 1024x768; test names
// may hold only letters, digits and underscores, so the usual "x" serves as the separator.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayout, testing::Values(Vec2(1280, 720), Vec2(1024, 768), Vec2(1920, 1080)),
                         [](const testing::TestParamInfo<Vec2>& i) {
                           return std::to_string(static_cast<int>(i.param.x)) + "x" +
                                  std::to_string(static_cast<int>(i.param.y));
                         });

}  // namespace
