// Pictures of the HUD over the on-screen controls, for a person to look at:
// a fight and the zombie revival panel, at 16:9 and 4:3. Needs a display
// (run under Xvfb) and OUTBREAK_HUD_PICTURES=1; skipped otherwise.
#include <cstdlib>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/data/CharacterItem.h"
#include "tests/game/hud/hud_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace hudtest;

namespace {

// Hands the canvases' quads to the renderer's overlay, as the game's boot does.
class Overlay : public EngineSystem {
 public:
  Overlay(UiSystem* ui, RenderSystem* render) : ui_(ui), render_(render) {}
  void AfterLateUpdate(World&) override {
    for (const auto& q : ui_->drawList().quads()) render_->overlay().Add(q);
  }

 private:
  UiSystem* ui_;
  RenderSystem* render_;
};

class HudPicture : public HudTest, public testing::WithParamInterface<Vec2> {};

TEST_P(HudPicture, FightAndRevival) {
  const char* display = std::getenv("DISPLAY");
  const char* wanted = std::getenv("OUTBREAK_HUD_PICTURES");
  if (!wanted || !*wanted) GTEST_SKIP() << "set OUTBREAK_HUD_PICTURES=1 to take the pictures";
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();  // the GL driver keeps its allocations for the process
#endif
  const Vec2 size = GetParam();
  WindowOptions opts;
  opts.width = static_cast<int>(size.x);
  opts.height = static_cast<int>(size.y);
  opts.vsync = false;
  opts.title = "hud";
  std::string error;
  std::unique_ptr<Window> window = Window::Create(opts, &error);
  ASSERT_TRUE(window) << error;
  w.AddSystem(window.get());
  // The canvases draw before the renderer presents the frame.
  Boot(size, true);
  std::unique_ptr<RenderSystem> owned = RenderSystem::CreateGL(*window, &error);
  ASSERT_TRUE(owned) << error;
  w.AddOwnedSystem(std::make_unique<Overlay>(ui.ui, owned.get()));
  RenderSystem* render = w.AddOwnedSystem(std::move(owned));
  GameObject* cam = w.CreateObject("MainCamera", rig.eye());
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  ASSERT_EQ(Screen::width(), opts.width);
  GameConst::GetInstance().isTeamMode = true;
  Part("HudCanvas/PartnerPanel")->SetActive(true);
  std::vector<CharacterItem> team(1);
  hud->ShowPartNerUI(team);
  rig.player->hitPoints = 42;
  hud->KillEvent();
  hud->KillEvent();
  Events().TriggerEvent(EventStringEnum::OnHeadKill);
  hud->ShowPickUpPanel(30, 1);
  hud->ShowNoBulletPlane();
  Frame(3);
  const std::string tag = std::to_string(opts.width) + "x" + std::to_string(opts.height);
  EXPECT_TRUE(render->SaveScreenshot(std::string(OUTBREAK_TEST_BINARY_DIR) + "/hud_fight_" + tag + ".png"));
  hud->ShowNormalRevivalPlane([](bool) {});
  Run(1.5f);
  EXPECT_TRUE(render->SaveScreenshot(std::string(OUTBREAK_TEST_BINARY_DIR) + "/hud_revival_" + tag + ".png"));
  // The world's renderer uses the window until the world goes, after this
  // test body: the window is left to the process (made outside the leak check).
  window.release();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPicture, testing::Values(Vec2(1280, 720), Vec2(1024, 768)),
                         [](const testing::TestParamInfo<Vec2>& i) {
                           return std::to_string(static_cast<int>(i.param.x)) + "x" +
                                  std::to_string(static_cast<int>(i.param.y));
                         });

}  // namespace
