// The results panel on the screens it must serve, its sounds, and the
// stand-in menu scene it leads to.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Canvas.h"
#include "tests/game/finish/finish_fixture.h"

using namespace finishtest;

namespace {

using PanelLook = FinishFixture;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 100 and one starting there count as apart.
bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST_F(PanelLook, EverythingFitsOnTheScreenAndTheButtonsStayApartOn16By9And4By3) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    Boot(true, screen);
    // Playing the stored furthest level, a fifth one, makes this a first win with tickets, so the
    // tickets line is on screen and gets measured too.
    GameConst::GetInstance().currentNormalMapLevel = 4;
    archive().SetMapLevel("NormalMap0", 4);
    Kills(25, 12);  // long numbers on every line
    video.loaded = true;
    ShowResults(true);
    // Measured after the count-up has ended, when the text holds the full total: 2500 + 3600 +
    // 3200 = x9300.
    Seconds(FinishPanel::kCountUpDelay + 1.5f);
    ASSERT_EQ(TextOf(panel->txtReward), "x" + std::to_string(panel->reward));
    ASSERT_TRUE(Shown(panel->ticketsObj.get()));
    ASSERT_TRUE(Shown(panel->btnDoubleReward.get()));

    const float scale = panel->GetComponent<Canvas>()->scaleFactor();
    int texts = 0;
    for (Graphic* g : panel->gameObject()->GetComponentsInChildren<Graphic>()) {
      Rect r = g->rectTransform()->worldRect();
      if (g->gameObject() == panel->gameObject()->transform()->Find("Blocker")->gameObject()) continue;
      EXPECT_TRUE(r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= screen.x + 0.5f && r.yMax() <= screen.y + 0.5f)
          << g->gameObject()->path() << " leaves the screen";
      if (auto* t = dynamic_cast<Text*>(g)) {
        ++texts;
        const TextLayout& l = t->layout();
        // The layout width is in the rectangle's own units, so it is held against rect() and not
        // against the scaled worldRect().
        EXPECT_LE(l.width, g->rectTransform()->rect().width + 0.5f) << t->gameObject()->path() << ": " << t->text;
        EXPECT_FALSE(l.truncated) << t->gameObject()->path();
        EXPECT_EQ(l.missingGlyphs, 0) << t->gameObject()->path();
        EXPECT_GE(t->fontSizeUsed() * scale, 26.f) << t->gameObject()->path() << " is too small to read";
      }
    }
    // Keeps the loop from passing merely because it found few texts or none.
    EXPECT_GE(texts, 14);

    // Retry is left out because it shares its place with next and would count as an overlap.
    Button* buttons[] = {panel->btnDoubleReward.get(), panel->endGameBtn(), panel->nextBtn()};
    for (Button* b : buttons) {
      Rect r = b->GetComponent<RectTransform>()->worldRect();
      EXPECT_GE(r.height, 56.f) << b->gameObject()->name << " is too small for a thumb";
      for (Button* o : buttons)
        if (o != b) {
          EXPECT_FALSE(Overlap(r, o->GetComponent<RectTransform>()->worldRect())) << b->gameObject()->name;
        }
    }
    // Next takes the place retry would take; they are never shown together.
    EXPECT_EQ(panel->nextBtn()->GetComponent<RectTransform>()->worldRect(),
              panel->reloadBtn()->GetComponent<RectTransform>()->worldRect());
    // The next pass boots a new world, so this one is taken down by hand. The call gtest makes
    // after the test then finds the world already gone, which reset() accepts.
    TearDown();
  }
}

TEST_F(PanelLook, OutcomeSoundsPlayOnlyWithSoundOn) {
  for (bool soundOn : {true, false}) {
    for (bool success : {true, false}) {
      SCOPED_TRACE(testing::Message() << "sound " << soundOn << " success " << success);
      Boot();
      // The audio system has to be in the world before the panel is shown, because the outcome's
      // clip is looked for right after that.
      world->AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
      archive().SetSoundIsOn(soundOn);
      ShowResults(success);
      std::vector<std::string> clips;
      for (const VoiceInfo& v : panel->audioSource->voices()) clips.push_back(v.clip);
      // With sound off the list must be empty, so a clip that was started but muted would fail as
      // well.
      const std::vector<std::string> expected =
          soundOn ? std::vector<std::string>{success ? "Finish_Win" : "Finish_Lose"} : std::vector<std::string>{};
      EXPECT_EQ(clips, expected);
      TearDown();
    }
  }
}

}  // namespace
