// Pictures of deaths for a person to look at (tools/sheet_death.sh makes the
// contact sheet): on a real zombie map, zombies standing in front of the
// player die by a body shot, a head shot, a grenade and their own blast, a
// picture every few frames; and the partner panel of a team level with one
// partner dead. Needs a display (Xvfb) and OUTBREAK_DEATH_PICTURES=<folder>;
// skipped otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/random/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/combat/CharacterDamage.h"
#include "game/core/Localization.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/Explosion.h"
#include "game/fps/ai/IDamageable.h"
#include "game/hud/UICrossHair.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace eng;
using namespace outbreak;

namespace {

class DeathPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("OUTBREAK_DEATH_PICTURES");
    const char* display = std::getenv("DISPLAY");
    // A skip returns from SetUp at once: no window or world is made, and the test body doesn't
    // run.
    if (!dir || !*dir) GTEST_SKIP() << "set OUTBREAK_DEATH_PICTURES=<folder> to take the pictures";
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // the GL driver keeps its allocations for the process
#endif
    out = dir;
    std::filesystem::create_directories(out);
    Prefs::Install(KeyValueStore::OpenInMemory());
    Content::SetRoot("");
    Resources::ClearCache();
    // A fixed seed keeps the random draws alike between runs, so that sheets can be compared.
    Random::InitState(7);
    Screen::SetSize(1280, 720);
    Localization::Reset();
    Localization::SetLanguage("English");
    WindowOptions opts;
    opts.width = 1280;
    opts.height = 720;
    // Frames needn't wait for the display's refresh; game time comes from the fixed step instead.
    opts.vsync = false;
    opts.title = "deaths";
    std::string error;
    window = Window::Create(opts, &error);
    ASSERT_TRUE(window) << error;
    world = std::make_unique<World>(WorldOptions{1 / 60.f, true});
    ASSERT_TRUE(InstallServices(*world, window.get(), services, &error, "", false)) << error;
  }
  void TearDown() override {
    // The world goes first, because its services were given the raw window pointer.
    world.reset();
    // The GL context goes with the process (made outside the leak check).
    window.release();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  // The match is selected before its scene is loaded, then three frames let the scene get going.
  void Load(const char* map, int level) {
    ASSERT_TRUE(SelectMatchForScene(map, level));
    ASSERT_TRUE(services.scenes->LoadScene(map));
    Step(3);
  }
  // Each step is a sixtieth of a second of world time however long the drawing takes, so frame
  // numbers in the tests stand for fixed moments: 60 steps are one second.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world->Step(1 / 60.f);
  }
  void Shot(const std::string& name) { EXPECT_TRUE(services.render->SaveScreenshot((out / name).string())); }

  // Height of the floor under `p`. The ray starts 2 above the point and is 6 long, so it finds
  // floors down to 4 below it. Layers 13 (characters) and 11 (player) are masked out, or a body
  // could be taken for the floor. With no hit the point's own height is returned.
  static float Ground(const Vec3& p) {
    RaycastHit hit;
    const int mask = Physics::DefaultRaycastLayers & ~(1 << 13) & ~(1 << 11);
    return Physics::Raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, 6, mask, QueryTriggerInteraction::Ignore)
               ? hit.point.y
               : p.y;
  }

  std::filesystem::path out;
  std::unique_ptr<Window> window;
  std::unique_ptr<World> world;
  EngineServices services;
};

TEST_F(DeathPictures, BodyShotHeadShotGrenadeAndBlast) {
  Load("ZombieNormal1", 0);
  // With the match controller off and the scene's own zombies destroyed, the four victims have the
  // picture to themselves.
  if (GameControllerNormalMode* gc = GameControllerNormalMode::instance.get()) gc->SetEnabled(false);
  for (AI* ai : world->FindObjectsOfType<AI>(true)) world->Destroy(ai->gameObject());
  // The crosshair's auto-fire would take the shots itself.
  for (UICrossHair* c : world->FindObjectsOfType<UICrossHair>(true)) c->SetEnabled(false);
  Step();
  GameObject* cam = world->FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  Vec3 eye = cam->transform()->position();
  Vec3 fwd = cam->transform()->forward();
  // Flattened so that a camera tilted up or down still gives a level row of victims. It must not
  // look straight up or down, as nothing would be left to normalize.
  fwd.y = 0;
  fwd = glm::normalize(fwd);
  const Vec3 right = glm::cross(fwd, Vec3(0, 1, 0));
  struct Victim {
    const char* path;
    // Offset along `right` from the middle of the view; negative is to the left.
    float side;
    const char* how;
    GameObject* obj = nullptr;
  };
  Victim victims[] = {{"Zombies/Zombie1", -2.1f, "body"},
                      {"Zombies/Zombie3", -0.7f, "head"},
                      {"Zombies/Boss1", 0.8f, "grenade"},
                      {"Zombies/ZombieExploder", 2.3f, "exploder"}};
  for (Victim& v : victims) {
    Vec3 at = eye + fwd * 5.5f + right * v.side;
    // Until here the point is at eye height; the ray down from it sets the victim on the floor.
    at.y = Ground(at);
    v.obj = Resources::Instantiate(*world, Resources::LoadTemplate(v.path), nullptr, at,
                                   glm::quatLookAt(fwd, Vec3(0, 1, 0)));
    ASSERT_NE(v.obj, nullptr);
    // Keeps it standing in its place until its turn comes.
    v.obj->GetComponent<AI>()->SetEnabled(false);
  }
  Step(10);
  // Sends a hit far above any zombie's hit points to the limb's own object, with that limb's
  // collider, so the death is that of a hit in this place. The limb must exist under `z`, since
  // the result of Find is used directly.
  auto shoot = [&](GameObject* z, const char* limb) {
    Transform* part = z->transform()->Find(limb);
    DamageInfo shot;
    shot.amount = 1e6f;
    shot.point = part->position();
    shot.attackerPosition = eye;
    shot.byPlayer = true;
    shot.source = DamageSource::Shot;
    shot.hitCollider = part->gameObject()->GetComponent<Collider>();
    Damage(part->gameObject(), shot);
  };
  // One death every 40 frames, a picture every 4.
  for (int f = 0; f <= 280; ++f) {
    // Pictures 0 and 4 show everyone standing. The one of frame 8 is taken after the hit but
    // before the world has moved on, so the fall begins with the next.
    if (f == 8) shoot(victims[0].obj, "Chest");
    if (f == 48) shoot(victims[1].obj, "Head");
    if (f == 88) {
      BlastSettings blast;
      blast.damage = 1e6f;
      // Less than the 1.5 between the boss at 0.8 and the exploder at 2.3, which has to stay alive
      // until frame 128.
      blast.radius = 1.2f;
      // Set off 0.6 towards the camera and a little above the floor, so the blast comes from in
      // front of the boss.
      Explosion::Blast(victims[2].obj->transform()->position() - fwd * 0.6f + Vec3(0, 0.3f, 0), blast, nullptr);
      Explosion::Effect(victims[2].obj->transform()->position(), 40, 1.f, nullptr);
    }
    // The last death leaves 152 frames, about two and a half seconds, for the exploder's own blast
    // and what follows.
    if (f == 128) shoot(victims[3].obj, "Chest");
    if (f % 4 == 0) {
      char name[64];
      // Padding to three digits keeps the files in order of time when sorted by name:
      // death_004.png comes before death_040.png.
      std::snprintf(name, sizeof name, "death_%03d.png", f);
      Shot(name);
    }
    Step();
  }
}

// Gives the panel three states to show side by side: the first partner untouched, the second dead,
// the third hurt.
TEST_F(DeathPictures, PartnerPanelWithOnePartnerDead) {
  Load("ZombieTeam1", 3);
  GameControllerNormalMode* gc = GameControllerNormalMode::instance.get();
  ASSERT_TRUE(gc && gc->selectPartnarList.size() == 3);
  auto* second = gc->selectPartnarList[1]->GetComponent<CharacterDamage>();
  auto* third = gc->selectPartnarList[2]->GetComponent<CharacterDamage>();
  // The third is dealt 0.4 of its hit points, 40 out of 100 for instance, and the second one more
  // than it has, 101 out of 100, so that it dies.
  third->ApplyDamage(third->hitPoints * 0.4f, Vec3(0), Vec3(0), nullptr, false, false);
  second->ApplyDamage(second->hitPoints + 1, Vec3(0), Vec3(0), nullptr, false, false);
  // A third of a second for the panel to take up the new state before the picture.
  Step(20);
  Shot("partner_panel.png");
}

}  // namespace
