// A zombie 20 m in front of the player must stand out on every zombie map:
// the frame is drawn in a real window (run under Xvfb, software GL), the
// zombie's pixels found from a second frame where it alone is drawn flat
// magenta without fog, and its mean luminance compared with a ring of pixels
// around its outline. Needs a display; skipped without one.
//
// OUTBREAK_VISIBILITY_PICTURES=DIR also saves each frame there;
// OUTBREAK_VISIBILITY_BASELINE=1 draws characters like scenery (no character
// light, full fog), for comparison figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/FocusPause.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/combat/CharacterDamage.h"
#include "game/fps/ai/AI.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/support/GameWorld.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kDistance = 20.f;
// Mean luminance (0..255, of the screen's sRGB values) between the zombie and
// the ring around it that every map must reach: clearly visible, not just
// "different by a few levels". (A grey-green zombie against a sunlit grey wall
// differs more in colour than in brightness, which this leaves out.)
constexpr float kMinContrast = 16.f;
constexpr int kRing = 5;  // pixels around the outline

float Luma(const TextureData& t, int i) {
  const uint8_t* p = &t.rgba[static_cast<size_t>(i) * 4];
  return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

struct Measure {
  int pixels = 0;
  float zombie = 0, ring = 0;
  float contrast() const { return std::fabs(zombie - ring); }
  // Weber contrast against the ring, its floor at 8 levels so near-black
  // backgrounds do not make any speck infinite.
  float weber() const { return contrast() / std::max(ring, 8.f); }
};

// Zombie pixels: flat magenta in `mask`. Ring: within kRing pixels of one, not one.
Measure Contrast(const TextureData& shot, const TextureData& mask) {
  const int w = shot.width, h = shot.height;
  std::vector<uint8_t> in(static_cast<size_t>(w) * h, 0);
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* p = &mask.rgba[static_cast<size_t>(i) * 4];
    in[i] = p[0] > 200 && p[1] < 40 && p[2] > 200;
  }
  Measure m;
  double zs = 0, rs = 0;
  int rn = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x;
      if (in[i]) {
        zs += Luma(shot, i);
        ++m.pixels;
        continue;
      }
      bool near = false;
      for (int dy = -kRing; dy <= kRing && !near; ++dy)
        for (int dx = -kRing; dx <= kRing && !near; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = xx >= 0 && yy >= 0 && xx < w && yy < h && in[yy * w + xx];
        }
      if (near) {
        rs += Luma(shot, i);
        ++rn;
      }
    }
  if (m.pixels) m.zombie = static_cast<float>(zs / m.pixels);
  if (rn) m.ring = static_cast<float>(rs / rn);
  return m;
}

// One window for every map: the maps' worlds come and go on it.
class ZombieVisibility : public testing::TestWithParam<const char*> {
 public:
  static void TearDownTestSuite() { window.reset(); }
  static std::unique_ptr<Window> window;
};
std::unique_ptr<Window> ZombieVisibility::window;

TEST_P(ZombieVisibility, AZombieAt20mStandsOut) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
  const char* folder = std::getenv("OUTBREAK_VISIBILITY_PICTURES");
  const char* base = std::getenv("OUTBREAK_VISIBILITY_BASELINE");
  const bool baseline = base && *base == '1';
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  const std::string scene = GetParam();
  std::string error;
  if (!window) {
    WindowOptions opts;
    opts.vsync = false;
    opts.title = "visibility";
    window = Window::Create(opts, &error);
  }
  ASSERT_TRUE(window) << error;
  {
    testsupport::GameWorldOptions o;
    o.seed = 11;
    o.window = window.get();
    testsupport::GameWorld game(o);
    World& world = game.world();
    EngineServices& services = game.services();
    // Tests beside this one open windows on the same display and take the
    // focus; a paused world would show a different moment.
    if (auto* pause = world.GetSystem<FocusPause>()) world.RemoveSystem(pause);
    ASSERT_TRUE(SelectMatchForScene(scene, 0));
    ASSERT_TRUE(services.scenes->LoadScene(scene));
    auto step = [&](int n) {
      for (int i = 0; i < n; ++i) world.Step(kDt);
    };
    step(20);
    // The player's spawn point is drawn at random: the view starts from the
    // first one, whatever drew numbers while the scene loaded.
    if (auto* match = GameControllerNormalMode::instance.get(); match && !match->playerSpawnPosition.empty())
      if (auto* player = world.FindObjectOfType<FPSPlayer>())
        if (eng::Transform* spawn = match->playerSpawnPosition.front().get()) {
          player->SetPlayerPosition(spawn->position());
          step(2);
        }
    RenderSystem* render = world.GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    RenderSettings& rs = render->settings();
    if (baseline) {
      rs.characterLightIntensity = 0;
      rs.characterFog = 1;
    }

    // The view alone: no other character, no screen interface.
    for (const auto& o : world.objects())
      if (o->GetComponent<AI>()) o->SetActive(false);
    for (const auto& o : world.objects())
      if (Canvas* c = o->GetComponent<Canvas>(); c && !c->isWorldSpace()) c->SetEnabled(false);

    // A clear line of 20 m from the eye, along the view or turned from it.
    GameObject* camObj = Camera::main() ? Camera::main()->gameObject() : nullptr;
    ASSERT_NE(camObj, nullptr);
    SmoothMouseLook* look = nullptr;
    for (const auto& o : world.objects())
      if (auto* l = o->GetComponent<SmoothMouseLook>()) look = l;
    ASSERT_NE(look, nullptr);
    const int blocking = ~((1 << 13) | (1 << 11) | Physics::IgnoreRaycastLayer);
    const float yaw0 = look->rotationX;
    Vec3 at(0);
    bool found = false;
    for (int k = 0; k < 24 && !found; ++k) {
      const float yaw = yaw0 + (k % 2 ? 1.f : -1.f) * 15.f * static_cast<float>((k + 1) / 2);
      look->rotationX = yaw;
      look->rotationY = 0;
      look->Apply();
      step(1);
      const Vec3 eye = camObj->transform()->position();
      Vec3 f = camObj->transform()->forward();
      f.y = 0;
      f = glm::normalize(f);
      // A body-wide corridor, and nothing between the eye and the feet.
      RaycastHit ground;
      if (Physics::SphereCast(eye, 0.7f, f, ground, kDistance + 1.f, blocking)) continue;
      const Vec3 above = eye + f * kDistance + Vec3(0, 1, 0);
      if (!Physics::Raycast(above, Vec3(0, -1, 0), ground, 6.f, blocking)) continue;
      if (Physics::Linecast(eye, ground.point + Vec3(0, 0.2f, 0), blocking)) continue;
      at = ground.point;
      found = true;
    }
    ASSERT_TRUE(found) << scene << ": no clear 20 m line from the player";

    Time::SetTimeScale(0);  // the zombie stands still for the pictures
    const Vec3 eye = camObj->transform()->position();
    Vec3 toEye = eye - at;
    toEye.y = 0;
    GameObject* zombie = Resources::Instantiate(world, Resources::LoadTemplate("Zombies/Zombie1"), nullptr, at);
    ASSERT_NE(zombie, nullptr);
    zombie->transform()->SetForward(glm::normalize(toEye));
    for (AI* ai : zombie->GetComponentsInChildren<AI>(true)) ai->SetEnabled(false);
    // Its marker and bar are cues of their own; the body has to read without them.
    auto* damage = zombie->GetComponent<CharacterDamage>();
    ASSERT_NE(damage, nullptr);
    for (GameObject* cue : {damage->teamState.get(), damage->hpState.get()})
      if (cue) cue->SetActive(false);
    damage->teamState = nullptr;  // left alone from now on
    damage->hpState = nullptr;
    step(3);
    TextureData shot, mask;
    ASSERT_TRUE(render->ReadPixels(shot));
    if (folder && *folder)
      render->SaveScreenshot(std::string(folder) + "/" + scene + (baseline ? "_before" : "") + ".png");

    // The same view with the zombie flat magenta and no fog: its pixels.
    for (MeshRenderer* r : zombie->GetComponentsInChildren<MeshRenderer>(true)) {
      Material* m = r->material();
      m->shader = ShaderKind::Unlit;
      m->SetColor(Color(1, 0, 1, 1));
      m->SetColor("_TintColor", Color::White());
    }
    rs.fog = false;
    step(2);
    ASSERT_TRUE(render->ReadPixels(mask));
    ASSERT_EQ(shot.width, mask.width);

    const Measure m = Contrast(shot, mask);
    std::printf("visibility %-14s zombie %6.1f ring %6.1f contrast %5.1f weber %5.2f pixels %d%s\n", scene.c_str(),
                m.zombie, m.ring, m.contrast(), m.weber(), m.pixels, baseline ? " (baseline)" : "");
    ASSERT_GT(m.pixels, 500) << scene << ": the zombie is hardly on screen";
    if (!baseline) {
      EXPECT_GE(m.contrast(), kMinContrast) << scene << ": the zombie does not stand out";
    }
    Time::SetTimeScale(1);
  }
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

INSTANTIATE_TEST_SUITE_P(Maps, ZombieVisibility,
                         testing::Values("ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4",
                                         "ZombieNormal5", "ZombieTeam1", "ZombieTeam2", "ZombieTeam3", "ZombieTeam4"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
