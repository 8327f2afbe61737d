// The markers and health bars over characters never cover the HUD's panels:
// in a team level (partners and their markers, the partner panel), a hurt
// zombie is walked through the places where its bar and marker would reach
// the top of the screen — near, to the sides, under a raised view — at 16:9
// and 4:3; every marker and bar drawn stays out of every panel's rectangle,
// and the far ones stay where their character is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotHealth.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/HudPanels.h"
#include "game/core/GameUtility.h"
#include "game/fps/ai/AI.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/startup/MatchSelection.h"
#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The parameter is the screen size in pixels, width in x and height in y; each TEST_P below runs
// once per size listed at the end.
class WorldMarkers : public testing::TestWithParam<Vec2> {};

TEST_P(WorldMarkers, StayOutOfTheHudPanels) {
  const Vec2 size = GetParam();
  testsupport::GameWorld game;
  // Set before the scene loads and the panels are read, so that their rectangles belong to the
  // size under test.
  Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
  World& world = game.world();
  ASSERT_TRUE(SelectMatchForScene("ZombieTeam1", 0));
  ASSERT_TRUE(game.services().scenes->LoadScene("ZombieTeam1"));
  game.Step(20);

  // The panels, read from the HUD itself.
  std::vector<Rect> panels;
  GameObject* hudCanvas = nullptr;
  for (const auto& o : world.objects())
    if (o->name == "HudCanvas") hudCanvas = o.get();
  ASSERT_NE(hudCanvas, nullptr);
  // A missing name fails at once, while an inactive panel is only skipped. With five names and a
  // floor of five below, all of them must be active. The rectangles are read once and reused for
  // every position.
  for (const char* name : {"Health", "Weapon", "Zombies", "Button_Set", "PartnerPanel"}) {
    Transform* t = GameUtility::FindDeepChild(hudCanvas->transform(), name);
    ASSERT_NE(t, nullptr) << name;
    if (t->gameObject()->activeInHierarchy())
      panels.push_back(t->gameObject()->GetComponent<RectTransform>()->worldRect());
  }
  ASSERT_GE(panels.size(), 5u) << "the partner panel shows in a team level";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  SmoothMouseLook* look = nullptr;
  for (const auto& o : world.objects())
    if (auto* l = o->GetComponent<SmoothMouseLook>()) look = l;
  ASSERT_NE(look, nullptr);
  // This sweep comes before the test's own zombie is made, so it can't switch that one off.
  for (const auto& o : world.objects())
    if (AI* ai = o->GetComponent<AI>(); ai && ai->factionNum == 2) o->SetActive(false);

  GameObject* zombie = Resources::Instantiate(world, Resources::LoadTemplate("Zombies/Zombie1"));
  ASSERT_NE(zombie, nullptr);
  // With its AI off the zombie doesn't act on its own between being placed and being measured.
  zombie->GetComponent<AI>()->SetEnabled(false);
  auto* damage = zombie->GetComponent<CharacterDamage>();
  ASSERT_NE(damage, nullptr);

  // These count canvases, not positions: drawn had a screen rectangle, moved were drawn away from
  // their resting place, hidden were inactive, and farMoved is the part of moved that had no
  // reason to shift.
  int drawn = 0, moved = 0, hidden = 0, farMoved = 0;
  // 2 pitches, 6 distances and 5 sides give 60 positions, with two canvases looked at in each.
  for (float pitch : {0.f, 25.f})
    for (float dist : {1.3f, 1.8f, 2.5f, 3.5f, 6.f, 12.f})
      for (float side : {-1.4f, -0.5f, 0.f, 0.6f, 1.5f}) {
        // The pitch is applied and a frame stepped before the camera's transform is read, so the
        // position below is worked out from the new view.
        look->rotationY = pitch;
        look->Apply();
        game.Step(1);
        const Transform* ct = cam->transform();
        // Both axes are flattened and normalized again, which keeps dist and side horizontal
        // metres. At pitch 25 the flat part of forward is only about 0.91 long, so without
        // normalizing 2.5 m would shrink to about 2.27 m.
        Vec3 f = ct->forward(), r = ct->right();
        f.y = 0;
        r.y = 0;
        Vec3 at = ct->position() + glm::normalize(f) * dist + glm::normalize(r) * side;
        at.y = ct->position().y - 1.7f;
        zombie->transform()->SetPosition(at);
        damage->isGetHurt = true;  // the bar shows
        game.Step(2);
        const std::string where =
            "at " + std::to_string(dist) + " m, " + std::to_string(side) + " m aside, pitch " + std::to_string(pitch);
        for (CharacterDamage* c : {damage}) {
          for (Canvas* canvas : {c->teamStateCanvas.get(), c->hpStateCanvas.get()}) {
            ASSERT_NE(canvas, nullptr);
            if (!canvas->isActiveAndEnabled()) {
              ++hidden;
              continue;
            }
            Rect rect;
            // A canvas without a screen rectangle can't cover a panel; it counts as neither drawn
            // nor hidden.
            if (!WorldCanvasScreenRect(*cam, *canvas->gameObject(), rect)) continue;
            ++drawn;
            // A canvas at its local origin counts as unshifted; the small tolerance absorbs
            // rounding.
            const bool shifted = glm::length(canvas->transform()->localPosition) > 1e-4f;
            moved += shifted;
            // Only the level view at 6 and 12 m with sides -0.5, 0 and 0.6 counts as far and
            // central. Nearer, further aside or under the raised view a shift may be needed.
            if (dist >= 6.f && pitch == 0.f && std::fabs(side) < 1.f) farMoved += shifted;
            for (const Rect& p : panels)
              EXPECT_FALSE(Overlap(rect, p)) << canvas->gameObject()->transform()->parent()->gameObject()->name << " "
                                             << where << " covers a HUD panel";
          }
        }
      }
  // The partners' markers, wherever they stand.
  for (const auto& o : world.objects())
    if (auto* c = o->GetComponent<CharacterDamage>(); c && c != damage && c->teamStateCanvas)
      if (Canvas* canvas = c->teamStateCanvas.get(); canvas->isActiveAndEnabled()) {
        // The partners are checked once, from the view the loop ended with, which is pitch 25. The
        // zombie is left out because every position above has already tested it.
        Rect rect;
        if (!WorldCanvasScreenRect(*cam, *canvas->gameObject(), rect)) continue;
        for (const Rect& p : panels) EXPECT_FALSE(Overlap(rect, p)) << o->name << "'s marker covers a HUD panel";
      }
  std::printf("drawn %d moved %d hidden %d\n", drawn, moved, hidden);
  // The overlap checks alone would also pass if nothing came near a panel or if everything were
  // hidden, so the counts must rule out both.
  EXPECT_GT(moved, 0) << "no case reached a panel: the test shows nothing";
  EXPECT_GT(drawn, hidden) << "most markers and bars must still show";
  EXPECT_EQ(farMoved, 0) << "a far character's marker in the middle of the view stays over it";
}

// A bot match: the bots' markers and bars keep out of the match HUD's panels
// and of the bot overlay's (scores and clock, the SCORE button).
TEST_P(WorldMarkers, BotMarkersStayOutOfBothHuds) {
  const Vec2 size = GetParam();
  testsupport::GameWorld game;
  Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
  World& world = game.world();
  ASSERT_TRUE(SelectMatchForScene("Arena1", 0));
  ASSERT_TRUE(game.services().scenes->LoadScene("Arena1"));
  game.Run(4.f);  // the bots are in after the count-down
  std::vector<Rect> panels;
  // The whole world is searched rather than one canvas, because these panels belong to two HUDs.
  for (const auto& o : world.objects())
    for (const char* name : {"Health", "Weapon", "Button_Set", "Top", "Button_Score"})
      if (o->name == name && o->activeInHierarchy())
        if (auto* rt = o->GetComponent<RectTransform>()) panels.push_back(rt->worldRect());
  ASSERT_GE(panels.size(), 5u);
  BotBrain* bot = nullptr;
  // The bot must be active and own both canvases, since both are measured below; when several fit,
  // the last one found is used.
  for (const auto& o : world.objects())
    if (auto* b = o->GetComponent<BotBrain>(); b && b->healthCanvas && b->teamMarker && o->activeInHierarchy()) bot = b;
  // Counted only for the failure message, to tell a match without bots from one whose bots lack a
  // marker or a bar.
  int brains = 0;
  for (const auto& o : world.objects()) brains += o->GetComponent<BotBrain>() != nullptr;
  ASSERT_NE(bot, nullptr) << brains << " bots";
  // The agent would otherwise steer the bot away from where the test puts it.
  if (auto* agent = bot->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  int moved = 0;
  for (float dist : {1.3f, 1.8f, 2.5f, 4.f})
    for (float side : {-1.2f, 0.f, 1.2f}) {
      const Transform* ct = cam->transform();
      Vec3 f = ct->forward(), r = ct->right();
      f.y = 0;
      r.y = 0;
      Vec3 at = ct->position() + glm::normalize(f) * dist + glm::normalize(r) * side;
      at.y = ct->position().y - 1.7f;
      // Only the agent is off and the brain still runs, so the position and the hurt flag are set
      // again before each of the two frames.
      for (int i = 0; i < 2; ++i) {
        bot->transform()->SetPosition(at);
        if (auto* health = bot->GetComponent<BotHealth>()) health->isGetHurt = true;
        game.Step(1);
      }
      Canvas* marker = bot->teamMarker->GetComponentInChildren<Canvas>(true);
      for (Canvas* canvas : {marker, bot->healthCanvas.get()}) {
        ASSERT_NE(canvas, nullptr);
        if (!canvas->isActiveAndEnabled()) continue;
        // Counted before the rectangle is asked for, so here a shifted canvas counts even when it
        // has no rectangle on the screen.
        moved += glm::length(canvas->transform()->localPosition) > 1e-4f;
        Rect rect;
        if (!WorldCanvasScreenRect(*cam, *canvas->gameObject(), rect)) continue;
        for (const Rect& p : panels)
          EXPECT_FALSE(Overlap(rect, p)) << "a bot's "
                                         << canvas->gameObject()->transform()->parent()->gameObject()->name << " at "
                                         << dist << " m, " << side << " m aside covers a HUD panel";
      }
    }
  EXPECT_GT(moved, 0) << "no case reached a panel: the test shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldMarkers, testing::Values(Vec2(1280, 720), Vec2(1024, 768)),
                         [](const testing::TestParamInfo<Vec2>& i) {
                           // Gives names such as 1280x720. The casts matter: to_string on a float
                           // would add decimals, and a test name can't hold a dot.
                           return std::to_string(static_cast<int>(i.param.x)) + "x" +
                                  std::to_string(static_cast<int>(i.param.y));
                         });

}  // namespace
