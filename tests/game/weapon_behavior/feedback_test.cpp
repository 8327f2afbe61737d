// What a shot shows and what the player sees when hit: the muzzle flash and
// its light at the muzzle, the smoke and tracer leaving the muzzle, blood and
// its splat on bodies against dust and marks on walls, the hit marker with
// its sound, and the red edge glow with the view's kick when the player is hurt.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/LocationDamage.h"
#include "game/fps/ai/AI.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/hud/HitFeedback.h"
#include "game/run/EngineBoot.h"
#include "tests/game/weapon_behavior/WeaponRig.h"

namespace weapon_test {
namespace {

namespace fs = std::filesystem;

enum Slot { kMark = 4, kNumber = 6, kFlesh = 7, kConcrete = 8, kSplat = 19 };

const Vec3 kMuzzleLocal{0.1f, -0.1f, 0.5f};

class FeedbackTest : public WeaponRig {
 protected:
  fs::path contentRoot;
  ObjectPool* pool = nullptr;
  ImpactEffects* fx = nullptr;
  struct Marker {
    bool killed, head;
  };
  std::vector<Marker> markers;
  testsupport::ScopedListener markerHeard;

  void SetUp() override {
    WeaponRig::SetUp();
    RegisterAllComponents();
    contentRoot = fs::temp_directory_path() / ("weapon_feedback_" + std::to_string(getpid()));
    fs::create_directories(contentRoot / "templates/Test");
    std::ofstream(contentRoot / "templates/Test/Number.json")
        << R"({"name": "Number", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})";
    std::ofstream(contentRoot / "templates/Test/Puff.json") << R"({"name": "Puff"})";
    std::ofstream(contentRoot / "templates/Test/Splat.json")
        << R"({"name": "Splat", "children": [{"name": "Q", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]}]})";
    Content::SetRoot(contentRoot.string());
    Resources::ClearCache();
    pool = w.CreateObject("Pool")->AddComponent<ObjectPool>();
    pool->ConfigureSlot(kNumber, "Test/Number", 4);
    for (int s : {kMark, kFlesh, kConcrete}) pool->ConfigureSlot(s, "Test/Puff", 4);
    pool->ConfigureSlot(kSplat, "Test/Splat", 4);
    fx = w.CreateObject("Effects")->AddComponent<ImpactEffects>();
    markerHeard = testsupport::ScopedListener(EventStringEnum::OnHitMarker, [this](bool k, bool h) {
      markers.push_back({k, h});
    });
  }
  void TearDown() override {
    markerHeard.Reset();
    WeaponRig::TearDown();
    Content::SetRoot("");
    Resources::ClearCache();
    std::error_code ec;
    fs::remove_all(contentRoot, ec);
  }

  // A pistol whose muzzle node is scaled as the templates scale it, with the
  // muzzle smoke on a node of its own.
  WeaponBehavior* Pistol(bool tracers = true) {
    return MakeWeapon([tracers, this](WeaponBehavior& wb) {
      wb.damage = 30;
      wb.shotSpread = 0;
      wb.fireRate = 0.25f;
      wb.semiAuto = true;
      wb.bulletsPerClip = wb.bulletsToReload = wb.bulletsLeft = 12;
      wb.useTracers = tracers;
      wb.useWeaponKick = false;  // every shot along the view
      GameObject* m = w.CreateObject("Muzzle", wb.gameObject());
      m->transform()->localPosition = kMuzzleLocal;
      m->transform()->localScale = {0.06f, 0.06f, 0.1f};
      auto* r = m->AddComponent<MeshRenderer>();
      r->mesh = Mesh::Box();
      r->sharedMaterial = Material::Create(Color::White(), ShaderKind::Additive);
      auto* l = m->AddComponent<Light>();
      l->type = LightType::Point;
      wb.muzzleFlash = r;
      wb.muzzleLightObj = l;
      GameObject* smoke = w.CreateObject("Smoke", wb.gameObject());
      wb.muzzleSmokeParticles = smoke->AddComponent<ParticleSystem>();
    });
  }
  GameObject* Box(const char* name, float z, int layer, Vec3 size = {1, 1, 1}) {
    GameObject* g = w.CreateObject(name);
    g->layer = layer;
    g->transform()->SetPosition({0, 1.6f, z});
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  CharacterDamage* Zombie(float z, float hp = 20000) {
    GameObject* g = Box("Zombie", z, WeaponBehavior::kCharacterLayer);
    auto* cd = g->AddComponent<CharacterDamage>();
    cd->hitPoints = hp;
    return cd;
  }
  Vec3 Muzzle() const { return root->transform()->TransformPoint(kMuzzleLocal); }
  void Shoot() {
    Physics::SyncTransforms();
    PressFire();
    Frames(1);
    ReleaseFire();
  }
};

TEST_F(FeedbackTest, TheFlashAndItsLightShowAtTheMuzzleBrightlyAndBriefly) {
  WeaponBehavior* wb = Pistol();
  MeshRenderer* flash = wb->muzzleFlash.get();
  Light* light = wb->muzzleLightObj.get();
  ASSERT_TRUE(flash->mesh);
  EXPECT_EQ(flash->mesh->name, "MuzzleFlash") << "the template's box is not what shows";
  EXPECT_FALSE(flash->enabled());
  DrawReady(wb);

  Shoot();
  ASSERT_TRUE(flash->enabled());
  EXPECT_GT(flash->material()->GetColor("_TintColor").a, 0.6f) << "a flash at full strength, not a pale square";
  ASSERT_TRUE(light->enabled());
  EXPECT_FLOAT_EQ(light->intensity, wb->muzzleLightIntensity);
  // It starts at the muzzle point and opens forward, at its size in metres
  // whatever the node's scale.
  const Bounds b = flash->bounds();
  EXPECT_LT(glm::distance(Vec3(b.center.x, b.center.y, b.min().z), Muzzle()), 0.02f);
  EXPECT_GT(b.size().z, 0.15f);
  EXPECT_LT(b.size().z, 0.4f);
  EXPECT_GT(b.size().x, 0.06f);
  EXPECT_LT(b.size().x, 0.2f);
  // The muzzle smoke leaves the muzzle, not the middle of the view.
  EXPECT_LT(glm::distance(wb->muzzleSmokeParticles->transform()->position(), Muzzle()), 1e-3f);

  // Brief: dimmer within a few frames, gone with its light well before the next shot.
  Frames(3);
  EXPECT_LT(flash->material()->GetColor("_TintColor").a, 0.5f);
  Frames(3);
  EXPECT_FALSE(light->enabled()) << "the light flash lasts a few frames";
  Step(0.15f);
  EXPECT_FALSE(flash->enabled());
}

TEST_F(FeedbackTest, EveryShotDrawsATracerFromTheMuzzleToWhereItStruck) {
  WeaponBehavior* wb = Pistol();
  GameObject* wall = Box("Wall", 12, 0, {10, 10, 1});
  DrawReady(wb);
  std::vector<GameObject*> tracers;
  for (int shot = 0; shot < 3; ++shot) {
    Shoot();
    GameObject* t = fx->lastTracer();
    ASSERT_NE(t, nullptr) << shot;
    ASSERT_TRUE(t->activeSelf()) << shot;
    auto* tr = t->GetComponent<Tracer>();
    EXPECT_LT(glm::distance(tr->start, Muzzle()), 1e-3f) << shot;
    // It ends on the wall's face, where the ray from the eye struck.
    const Vec3 end = tr->start + tr->direction * tr->style.maxDistance;
    EXPECT_LT(glm::distance(end, Vec3(0, 1.6f, 11.5f)), 0.05f) << shot;
    // What the renderer draws: a lit line along it.
    auto* line = t->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr) << shot;
    EXPECT_TRUE(line->isActiveAndEnabled()) << shot;
    ASSERT_EQ(line->positionCount(), 2) << shot;
    EXPECT_GT(glm::distance(line->GetPosition(0), line->GetPosition(1)), 1.f) << shot;
    EXPECT_GT(line->endColor.a, 0.5f) << shot;
    tracers.push_back(t);
    Frames(1);
    EXPECT_TRUE(line->isActiveAndEnabled()) << shot << ": a streak for more than the shot's frame";
    Step(0.3f);
    EXPECT_FALSE(t->activeSelf()) << shot << ": and gone once it reached the wall";
  }
  EXPECT_EQ(tracers[0], tracers[2]) << "a done tracer is fired again, not made anew";

  // A shot into nothing runs its tracer out to the weapon's range.
  w.Destroy(wall);
  Frames(1);
  Shoot();
  auto* tr = fx->lastTracer()->GetComponent<Tracer>();
  const Vec3 end = tr->start + tr->direction * tr->style.maxDistance;
  EXPECT_NEAR(glm::distance(end, camObj->transform()->position()), static_cast<float>(wb->range), 0.05f);

  // Tracers off: none.
  wb->useTracers = false;
  Step(0.3f);
  ASSERT_FALSE(fx->lastTracer()->activeSelf());
  Shoot();
  EXPECT_FALSE(fx->lastTracer()->activeSelf());
}

TEST_F(FeedbackTest, BodiesBleedAndSplatWallsShowDustAndMarks) {
  WeaponBehavior* wb = Pistol(false);
  Box("Floor", 0, 0, {20, 0.2f, 40})->transform()->SetPosition({0, -0.1f, 0});
  Zombie(5);
  DrawReady(wb);
  Shoot();
  EXPECT_EQ(pool->ActiveCount(kFlesh), 1);
  EXPECT_EQ(pool->ActiveCount(kConcrete), 0);
  EXPECT_EQ(fx->activeBloodDecalCount(), 1) << "the floor under the body";

  GameObject* zombie = w.FindObjectsOfType<CharacterDamage>().front()->gameObject();
  w.Destroy(zombie);
  Box("Wall", 8, 0, {10, 10, 1});
  Step(0.5f);
  Shoot();
  EXPECT_EQ(pool->ActiveCount(kConcrete), 1);
  EXPECT_EQ(pool->ActiveCount(kMark), 1);
  EXPECT_EQ(fx->activeBloodDecalCount(), 1) << "no blood from a wall";
}

TEST_F(FeedbackTest, TheHitMarkerAndItsSoundFollowHitsOnEnemiesOnly) {
  WeaponBehavior* wb = Pistol(false);
  GameObject* hud = w.CreateObject("HitMarker");
  auto* marker = hud->AddComponent<HitMarker>();
  marker->hitSound = clip;
  marker->killSound = AudioClip::Create("kill", 48000, 1, 4800);
  DrawReady(wb);

  // A miss: nothing.
  Shoot();
  EXPECT_TRUE(markers.empty());
  EXPECT_FALSE(marker->shown());
  EXPECT_EQ(marker->soundsPlayed(), 0);

  // A hit, then the hit that kills.
  CharacterDamage* z = Zombie(5, 40);
  Step(0.3f);
  Shoot();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_FALSE(markers[0].killed);
  EXPECT_EQ(marker->kind(), HitMarker::Kind::Hit);
  EXPECT_EQ(marker->lastSound(), clip.get());
  EXPECT_GT(fp->hitMarkerTime, 0);
  Step(0.3f);
  EXPECT_FALSE(marker->shown()) << "a hit's marker is brief";
  Shoot();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_TRUE(markers[1].killed);
  EXPECT_LE(z->hitPoints, 0);
  EXPECT_EQ(marker->kind(), HitMarker::Kind::Kill);
  EXPECT_EQ(marker->lastSound(), marker->killSound.get());
  EXPECT_EQ(marker->soundsPlayed(), 2);

  // A body already dead, and a partner not yet fighting, mark nothing.
  Step(0.3f);
  Shoot();
  EXPECT_EQ(markers.size(), 2u);
  w.Destroy(z->gameObject());
  CharacterDamage* partner = Zombie(5);
  AI* ai = partner->gameObject()->AddComponent<AI>();
  ai->SetEnabled(false);
  ai->factionNum = 1;
  partner->AIComponent = ai;
  Step(0.3f);
  Shoot();
  EXPECT_EQ(markers.size(), 2u);
  EXPECT_EQ(marker->soundsPlayed(), 2);
}

TEST_F(FeedbackTest, AHeadHitIsMarkedAsOne) {
  WeaponBehavior* wb = Pistol(false);
  CharacterDamage* body = Zombie(20);  // out of the way; the head is struck
  AI* ai = body->gameObject()->AddComponent<AI>();
  ai->SetEnabled(false);
  body->AIComponent = ai;
  GameObject* head = Box("Head", 5, WeaponBehavior::kCharacterLayer, {0.3f, 0.3f, 0.3f});
  auto* loc = head->AddComponent<LocationDamage>();
  loc->AIComponent = ai;
  loc->damageMultiplier = 4;
  DrawReady(wb);
  Shoot();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_TRUE(markers[0].head);
  EXPECT_FALSE(markers[0].killed);
}

TEST_F(FeedbackTest, HurtFlashesTheEdgesAndKicksTheViewOnlyWhenThePlayerIsHurt) {
  GameObject* hud = w.CreateObject("HurtFlash");
  auto* flash = hud->AddComponent<HurtFlash>();
  GameObject* attacker = w.CreateObject("Zombie");
  attacker->transform()->SetPosition({3, 0, 1});  // ahead and to the right

  // A zombie taking damage is not the player being hurt.
  CharacterDamage* z = Zombie(5);
  z->ApplyDamage(30, 0, attacker, true, KillType::ShotGun);
  Frames(1);
  EXPECT_EQ(flash->strength(), 0.f);
  EXPECT_EQ(look->recoilX, 0.f);
  EXPECT_EQ(look->recoilY, 0.f);

  struct Case {
    float damage;
    float minStrength;
  };
  for (Case c : {Case{2, flash->minStrength - 0.01f}, Case{40, flash->maxStrength - 0.01f}}) {
    look->recoilX = look->recoilY = 0;
    fp->hitPoints = fp->maximumHitPoints;
    fp->ApplyDamage(c.damage, 1, attacker, true, KillType::ShotGun);
    EXPECT_GE(flash->strength(), c.minStrength) << c.damage;
    EXPECT_GT(look->recoilY, 0.f) << "the view jolts up";
    EXPECT_LT(look->recoilX, 0.f) << "and away from an attacker on the right";
    Step(flash->fadeTime + 0.05f);
    EXPECT_EQ(flash->strength(), 0.f) << "the glow fades out";
  }
  // Bigger hits kick harder.
  look->recoilX = look->recoilY = 0;
  fp->ApplyDamage(2, 1, attacker, true, KillType::ShotGun);
  const float small = look->recoilY;
  look->recoilX = look->recoilY = 0;
  fp->ApplyDamage(30, 1, attacker, true, KillType::ShotGun);
  EXPECT_GT(look->recoilY, small);
}

}  // namespace
}  // namespace weapon_test
