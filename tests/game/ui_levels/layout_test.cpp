// The window on screens of every shape and in every language: controls on
// screen, panels clear of the header, every text shown whole.
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "levels_fixture.h"

namespace levels_test {
namespace {

// Every control lies inside the screen and the panels keep clear of the
// header, at the reference 16:9 and at 4:3.
TEST_F(LevelsFixture, TheWindowFitsWideAndSquarerScreens) {
  const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {960, 720}};
  for (Vec2 s : screens) {
    SCOPED_TRACE(testing::Message() << s.x << "x" << s.y);
    Screen::SetSize(static_cast<int>(s.x), static_cast<int>(s.y));
    Prefs::DeleteAll();
    BootAndOpen();
    for (const char* tab : {"Button_Normal", "Button_Team"}) {
      Tap(tab);
      Frame();
      Canvas::ForceUpdateCanvases();
      const Rect header = RectTransform::Of(Get("Header"))->worldRect();
      // The close button, the title and the coin counter share the header.
      const Rect close = RectTransform::Of(Get("Button_Close"))->worldRect();
      const Rect title = RectTransform::Of(Get("Header", "Text_Title"))->worldRect();
      ASSERT_NE(Get("AssetCoin"), nullptr);
      const Rect coins = RectTransform::Of(Get("AssetCoin"))->worldRect();
      EXPECT_LE(close.xMax(), title.xMin());
      EXPECT_LE(title.xMax(), coins.xMin());
      for (Button* b : window->gameObject()->GetComponentsInChildren<Button>()) {
        if (b->gameObject()->name.rfind("MapTab_", 0) == 0) continue;  // scrolled inside their column
        const Rect r = RectTransform::Of(b->gameObject())->worldRect();
        EXPECT_GE(r.xMin(), -0.5f) << b->gameObject()->name;
        EXPECT_LE(r.xMax(), s.x + 0.5f) << b->gameObject()->name;
        EXPECT_GE(r.yMin(), -0.5f) << b->gameObject()->name;
        EXPECT_LE(r.yMax(), s.y + 0.5f) << b->gameObject()->name;
      }
      for (const char* panel : {"NormalPanel", "TeamPanel", "Tabs"}) {
        const Rect r = RectTransform::Of(Get(panel))->worldRect();
        EXPECT_GE(r.xMin(), -0.5f) << panel;
        EXPECT_LE(r.xMax(), s.x + 0.5f) << panel;
        EXPECT_LE(r.yMax(), header.yMin() + 0.5f) << panel << " runs under the header";
      }
    }
  }
}

// Each fixed text in each language, and the figures the code writes, fit
// their boxes: no line dropped for height, none running out sideways, no
// character without a glyph.
TEST_F(LevelsFixture, EveryTextFitsItsBoxInEveryLanguage) {
  for (const char* lang : {"English", "Chinese", "ChineseTraditional", "Japanese", "Portuguese"}) {
    SCOPED_TRACE(lang);
    Localization::SetLanguage(lang);
    Prefs::DeleteAll();
    archive().SetMapLevel("NormalMap0", 14);  // big figures: x6200 coins, x4 tickets
    archive().SetTeamWins(10);
    BootAndOpen();
    for (const char* tab : {"Button_Normal", "Button_Team"}) {
      Tap(tab);
      window->ShowLockPanel();
      Frame();
      Canvas::ForceUpdateCanvases();
      for (Text* t : window->gameObject()->GetComponentsInChildren<Text>()) {
        if (t->text.empty()) continue;
        const std::string where = t->gameObject()->path() + " \"" + t->text + "\"";
        const TextLayout& l = t->layout();
        EXPECT_FALSE(l.truncated) << where;
        EXPECT_FALSE(l.lines.empty()) << where;
        EXPECT_EQ(l.missingGlyphs, 0) << where;
        EXPECT_LE(l.width, RectTransform::Of(t->gameObject())->rect().width + 0.5f) << where;
      }
      window->CloseLockPanel();
    }
  }
}

}  // namespace
}  // namespace levels_test
