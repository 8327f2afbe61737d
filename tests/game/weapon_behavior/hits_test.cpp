/*
 * Checks what a weapon's hits do to the thing struck, and how templates, copied settings and star
 * upgrades fill the weapon's values. The fixture writes tiny templates to a temporary folder,
 * makes that the content root and fills an object pool from it, so a test can tell which effects
 * appeared by counting the active objects in a slot. Some tests hand a raycast from the camera
 * straight to HitObject, while others draw the weapon, press fire and run frames. Pooled effects
 * outlive the shot that made them, so tests step time or return them by hand before counting
 * afresh.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/combat/CharacterDamage.h"
#include "game/data/WeaponManager.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/run/EngineBoot.h"
#include "game/data/CharacterItem.h"
#include "tests/game/weapon_behavior/WeaponRig.h"
#include "game/fps/ai/IDamageable.h"

namespace weapon_test {
namespace {

namespace fs = std::filesystem;

// Pool slot numbers, shared by the setup that fills the slots and the checks that count them. The
// weapon and the effects must draw from these same numbers, or a count stays at zero.
enum Slot { kMark = 4, kMeleeMark = 5, kNumber = 6, kFlesh = 7, kConcrete = 8, kWater = 12, kMelee = 14, kBall = 20 };

// The weapon with an object pool and impact effects built from tiny templates.
class HitsTest : public WeaponRig {
 protected:
  // Root of this run's temporary content, deleted again in TearDown.
  fs::path contentRoot;
  ObjectPool* pool = nullptr;

  // The templates must be on disk, and the content root switched to them, before the pool slots
  // that name them are configured.
  void SetUp() override {
    WeaponRig::SetUp();
    RegisterAllComponents();
    // The process id keeps test processes running side by side from overwriting or deleting each
    // other's folder.
    contentRoot = fs::temp_directory_path() / ("weapon_hits_" + std::to_string(getpid()));
    fs::create_directories(contentRoot / "templates/Test");
    // The game's sounds, so templates can name them by path.
    fs::create_directories(contentRoot / "audio");
    fs::copy_file(fs::path(OUTBREAK_SOURCE_DIR) / "content/audio/Sounds.json", contentRoot / "audio/Sounds.json",
                  fs::copy_options::overwrite_existing);
    Write("Test/Number.json",
          R"({"name": "Number", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
    Write("Test/Puff.json", R"({"name": "Puff"})");
    Write("Test/Ball.json", R"({"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.05},
                                                                {"type": "Rigidbody", "useGravity": false}]})");
    Content::SetRoot(contentRoot.string());
    // Drops what was loaded under another root, since other tests use the same template names with
    // different contents.
    Resources::ClearCache();

    GameObject* p = w.CreateObject("Pool");
    pool = p->AddComponent<ObjectPool>();
    // The 4 is no upper limit: the shotgun test below has eight numbers active at once from this
    // slot.
    pool->ConfigureSlot(kNumber, "Test/Number", 4);
    for (int s : {kMark, kMeleeMark, kFlesh, kConcrete, kWater, kMelee}) pool->ConfigureSlot(s, "Test/Puff", 4);
    pool->ConfigureSlot(kBall, "Test/Ball", 2);
    w.CreateObject("Effects")->AddComponent<ImpactEffects>();
  }
  // The world is torn down while its templates still exist, and the folder goes last.
  void TearDown() override {
    WeaponRig::TearDown();
    Content::SetRoot("");
    Resources::ClearCache();
    // With an error code remove_all reports a failed deletion here instead of throwing, so
    // leftovers cannot fail a test.
    std::error_code ec;
    fs::remove_all(contentRoot, ec);
  }
  // Takes a path below templates. The stream creates no folders, and SetUp makes only Test, so a
  // path into another folder would write nothing and say nothing.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(contentRoot / "templates" / rel) << text;
  }

  // A box in front of the camera, `z` metres ahead.
  GameObject* Box(const char* name, float z, int layer, const char* tag, Vec3 size = {1, 1, 1}) {
    GameObject* g = w.CreateObject(name);
    g->layer = layer;
    g->tag = tag;
    // This is the centre: a box of depth 1 at z = 5 has its near face at 4.5, which is where the
    // ray strikes.
    g->transform()->SetPosition({0, 1.6f, z});
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  CharacterDamage* Zombie(float z, const char* tag = "Untagged") {
    GameObject* g = Box("Zombie", z, WeaponBehavior::kCharacterLayer, tag);
    auto* cd = g->AddComponent<CharacterDamage>();
    // Enough to outlive the longest test: 200 hits of at most 55 take 11000.
    cd->hitPoints = 20000;
    return cd;
  }
  // The hit under the view that a shot would find, for tests that call HitObject without firing.
  // Transforms are synced first because the boxes were just placed and physics may still hold
  // their old positions.
  RaycastHit RayAhead() {
    Physics::SyncTransforms();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(camObj->transform()->position(), {0, 0, 1}, hit, 100.f));
    return hit;
  }
  int Active(int slot) const { return pool->ActiveCount(slot); }
  // Sums the impact effects alone. Marks and damage numbers have slots of their own and are
  // checked separately.
  int Effects() const {
    int n = 0;
    for (int s : {kFlesh, kConcrete, kWater, kMelee}) n += Active(s);
    return n;
  }
  // Number is the only template here with a Text, so each one found is a damage number on show.
  std::vector<Text*> Numbers() const { return w.FindObjectsOfType<Text>(); }
};

// The roll is the base damage give or take 5, and the colour tells which side of the base it fell.
// With a base of 50, a roll of 47.3 shows "47" in white and 52.8 shows "52" in orange.
TEST_F(HitsTest, CharacterDamageVariesByFiveAndTheNumberShowsItsColour) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) { wb.damage = 50; });
  CharacterDamage* z = Zombie(5);
  Frames(1);
  const RaycastHit hit = RayAhead();
  int below = 0, above = 0;
  for (int i = 0; i < 200; ++i) {
    const float before = z->hitPoints;
    wb->HitObject(hit, {0, 0, 1}, false);
    ASSERT_GE(wb->damageAmt, 45.f);
    ASSERT_LE(wb->damageAmt, 55.f);
    EXPECT_NEAR(before - z->hitPoints, wb->damageAmt, 0.01f);
    std::vector<Text*> shown = Numbers();
    ASSERT_EQ(shown.size(), 1u);
    // The cast cuts off the fraction, so 54.9 reads 54 and not 55.
    EXPECT_EQ(shown[0]->text, std::to_string(static_cast<int>(wb->damageAmt)));
    // Alpha is 0 in both colours because no frame has run since the hit, so the fade-in has not
    // begun.
    const Color want = wb->damageAmt < 50 ? Color(1, 1, 1, 0) : Color(1, 0.3137255f, 0, 0);
    EXPECT_EQ(shown[0]->color, want) << wb->damageAmt;
    (wb->damageAmt < 50 ? below : above)++;
    // No time passes in this loop, so the number would never go back by itself and the next pass
    // would find two. The Text sits on a child, while the pooled object is its parent.
    pool->Return(shown[0]->transform()->parent()->gameObject());
  }
  // About 100 rolls are expected on each side, so 50 leaves wide room for chance yet catches a
  // lopsided roll.
  EXPECT_GT(below, 50);
  EXPECT_GT(above, 50);
}

TEST_F(HitsTest, TheDamageNumberFadesInHoldsAndGoesBackToThePool) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) { wb.damage = 20; });
  Zombie(5);
  Frames(1);
  wb->HitObject(RayAhead(), {0, 0, 1}, false);
  ASSERT_EQ(Numbers().size(), 1u);
  Text* t = Numbers()[0];
  const Vec3 start = t->transform()->parent()->position();
  Step(0.5f);
  EXPECT_FLOAT_EQ(t->color.a, 1.f) << "faded in after 0.4 s";
  EXPECT_GT(glm::length(t->transform()->parent()->position() - start), 0.1f) << "moving along its path";
  // Brings the total to 1.1 s, just past the number's life of 1 s.
  Step(0.6f);
  EXPECT_EQ(Active(kNumber), 0) << "back in the pool after 1 s";
  // Reused, it starts from alpha 0 again without the old fades.
  wb->HitObject(RayAhead(), {0, 0, 1}, false);
  // Two frames are far short of the 0.4 s fade. A fade left running from the first use would push
  // alpha above the limit checked below.
  Frames(2);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_LT(Numbers()[0]->color.a, 0.2f);
}

TEST_F(HitsTest, ShotgunShowsAtMostThreeFleshEffectsPerShot) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    // With no spread all eight pellets strike the same body, so the counts below are exact.
    wb.projectileCount = 8;
    wb.shotSpread = 0;
    wb.damage = 10;
    wb.fireRate = 0.8f;
    wb.bulletsPerClip = wb.bulletsToReload = wb.bulletsLeft = 6;
    wb.useTracers = false;
  });
  CharacterDamage* z = Zombie(5, "Flesh");
  DrawReady(wb);
  const float before = z->hitPoints;
  PressFire();
  Frames(1);
  ReleaseFire();
  EXPECT_EQ(wb->bulletsLeft, 5) << "one shell for eight pellets";
  EXPECT_EQ(wb->hitCount, 8);
  EXPECT_EQ(Active(kFlesh), 3);
  EXPECT_EQ(Active(kNumber), 8) << "every pellet's hit is resolved";
  // Each pellet takes at least 10 - 5 = 5, so eight take at least 40; the small allowance is for
  // float rounding.
  EXPECT_GT(before - z->hitPoints, 8 * 5.f - 1e-3f);
  // The next shot counts again from zero.
  Step(1.f);
  // The second passed since the first shot is longer than the fire rate of 0.8 s, so this press
  // fires. A count carried over would read 16.
  PressFire();
  Frames(1);
  EXPECT_EQ(wb->hitCount, 8);
}

// The zombie templates' hit boxes carry no tag: the character layer alone
// makes them flesh, for the cap as for the effect chosen.
TEST_F(HitsTest, UntaggedCharacterHitBoxesCountAsFleshForTheCap) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.projectileCount = 8;
    wb.shotSpread = 0;
    wb.damage = 10;
    wb.fireRate = 0.8f;
    wb.bulletsPerClip = wb.bulletsToReload = wb.bulletsLeft = 6;
    wb.useTracers = false;
  });
  Zombie(5);
  DrawReady(wb);
  // The second shot shows that the cap starts anew: its three effects appear only if the first
  // shot's hits are forgotten.
  for (int shot = 0; shot < 2; ++shot) {
    PressFire();
    Frames(1);
    ReleaseFire();
    EXPECT_EQ(wb->hitCount, 8) << shot;
    EXPECT_EQ(Active(kFlesh), 3) << shot;
    EXPECT_EQ(Active(kConcrete), 0) << shot;
    EXPECT_EQ(Active(kMark), 0) << "no bullet marks on a body";
    Step(1.6f);  // the impacts go back to the pool
  }
}

TEST_F(HitsTest, WaterIsCastThroughAndTheSecondHitShowsOnlyItsNumber) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.damage = 30;
    wb.useTracers = false;
    wb.bulletsLeft = 30;
  });
  GameObject* water = Box("Water", 3, 18, "Water", {6, 6, 1});
  // The surface is a trigger, so the shot has to notice it for the splash and still go on to the
  // body behind it.
  water->GetComponent<BoxCollider>()->isTrigger = true;
  CharacterDamage* z = Zombie(6, "Flesh");
  DrawReady(wb);
  Physics::SyncTransforms();
  const float before = z->hitPoints;
  PressFire();
  Frames(1);
  EXPECT_LT(z->hitPoints, before) << "the cast under the surface hits";
  EXPECT_EQ(Active(kNumber), 1);
  EXPECT_EQ(Active(kWater), 1) << "the splash at the surface";
  EXPECT_EQ(Active(kFlesh), 0) << "no impact effects for the second cast";
}

// A bot's hit box: enemy bots take the shot with the hit marker and numbers,
// bots of the player's team take it silently.
class FakeBotHitBox : public Component, public IDamageable {
 public:
  // Left unset, the hit box gives a default result, the same as the case below where the hit is
  // not taken.
  std::function<DamageResult(const DamageInfo&)> answer;
  DamageResult TakeDamage(const DamageInfo& d) override { return answer ? answer(d) : DamageResult{}; }
};

// Three answers to one hit. A team bot (2) takes it and asks for no impact, so nothing shows; an
// enemy bot (1) gives a number and an effect; a collider that doesn't take the hit (0) gives the
// effect alone.
TEST_F(HitsTest, BotsFriendlyOrNotAndBareCharacterColliders) {
  struct Case {
    int bot;  // what the bot hook answers
    int numbers, effects;
  };
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) { wb.damage = 30; });
  auto* bot = Box("Bot", 5, WeaponBehavior::kCharacterLayer, "Untagged")->AddComponent<FakeBotHitBox>();
  Frames(1);
  for (Case c : {Case{2, 0, 0}, Case{1, 1, 1}, Case{0, 0, 1}}) {
    float dealt = 0;
    // Holds references to this pass's own variables, so it is replaced at the start of each pass,
    // before the next hit.
    bot->answer = [&](const DamageInfo& d) {
      DamageResult r;
      if (c.bot == 0) return r;
      r.taken = true;
      if (c.bot == 2) {  // a bot of the player's team: nothing shows
        r.noImpact = true;
        return r;
      }
      // The hit box rolls the damage itself from the amount and spread it is handed, here at least
      // 30 - 5 = 25.
      r.amount = dealt = Random::Range(d.amount - d.spread, d.amount + d.spread);
      r.hitMarker = r.damageNumbers = true;
      return r;
    };
    // Set below any game time, so the check afterwards can tell that this very hit stamped it.
    fp->hitMarkerTime = -1;
    wb->HitObject(RayAhead(), {0, 0, 1}, false);
    EXPECT_EQ(Active(kNumber), c.numbers) << c.bot;
    EXPECT_EQ(Effects(), c.effects) << c.bot;
    if (c.bot == 1) {
      EXPECT_GE(dealt, 25.f);
      EXPECT_GT(fp->hitMarkerTime, -1) << "the hit marker";
    }
    Step(1.6f);  // numbers and impacts back in the pool
  }
}

// The strike's damage of 100 is far from the gun's 10, so the result shows which of the two was
// used. The body's near face is 0.7 m away, inside the 1.5 m reach.
TEST_F(HitsTest, QuickStrikeSweepsWithItsOwnDamageAndReach) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.offhandMeleeAttack = true;
    wb.offhandMeleeDamage = 100;
    wb.offhandMeleeRange = 1.5f;
    wb.damage = 10;
    wb.bulletsLeft = 30;
  });
  CharacterDamage* near = Zombie(1.2f);
  DrawReady(wb);
  const float before = near->hitPoints;
  const int left = wb->bulletsLeft;
  in->meleePress = true;
  Frames(1);
  EXPECT_TRUE(wb->meleeActive);
  Step(0.2f);  // the strike lands offhandMeleeDelay later
  EXPECT_NEAR(before - near->hitPoints, 100, 5.01f);
  EXPECT_EQ(wb->bulletsLeft, left) << "a strike uses no ammunition";
  Step(0.3f);
  EXPECT_FALSE(wb->meleeActive);
}

TEST_F(HitsTest, PullAndReleaseLaunchesWithTheHeldStrength) {
  WeaponBehavior* wb = MakeWeapon([](WeaponBehavior& wb) {
    wb.fireOnRelease = true;
    // Without reloading, the shot is taken from ammo directly, which is why the checks watch ammo
    // and not bulletsLeft.
    wb.doReload = false;
    wb.ammo = 3;
    wb.fireRate = 0.5f;
    wb.projectilePoolIndex = kBall;
    wb.projectileForce = 10;
    wb.pullProjectileForce = true;
    wb.minimumProjForce = 1.5f;
    wb.maxHoldTime = 2;
    wb.pullTime = 0.3f;
    wb.releaseTime = 0.3f;
  });
  DrawReady(wb);
  Step(0.3f);  // the last release (at 0.5 s by default) is over
  PressFire();
  Step(1.f);
  // One second held out of a maxHoldTime of 2 gives one half; the tolerance covers a frame or two
  // of timing.
  EXPECT_NEAR(wb->fireHoldMult, 0.5f, 0.02f);
  EXPECT_EQ(wb->ammo, 3) << "nothing leaves while pulling";
  ReleaseFire();
  Step(0.5f);
  EXPECT_EQ(wb->ammo, 2);
  // The held half scales the force and the minimum is added on top: 10 * 0.5 + 1.5 = 6.5.
  EXPECT_NEAR(wb->projectileForceAmt, 10 * 0.5f + 1.5f, 0.3f);
  EXPECT_EQ(Active(kBall), 1);
  EXPECT_EQ(wb->fireHoldMult, 0);
}

// Content gives a weapon its settings; what the weapon counts and times while
// it runs is its own, so a template naming it is an error and sets nothing.
TEST_F(HitsTest, TemplatesCantSetTheWeaponsRunningState) {
  RegisterWeaponBehaviorComponents(ComponentRegistry::Global());
  for (const char* key : {"semiState", "burstShotsFired", "nextFireTime", "damageAmt", "shooting"}) {
    SCOPED_TRACE(key);
    // Must exist before the template is instantiated, as that is when the error is logged.
    LogCapture log;
    Write(std::string("Test/State_") + key + ".json",
          std::string(R"({"name": "Gun", "components": [{"type": "WeaponBehavior", ")") + key + R"(": 3}]})");
    Resources::ClearCache();
    GameObject* g = Resources::Instantiate(std::string("Test/State_") + key, root);
    // The test accepts a refused object or component as well as one built without the bad key;
    // only a weapon that exists has its state checked.
    WeaponBehavior* wb = g ? g->GetComponent<WeaponBehavior>() : nullptr;
    EXPECT_TRUE(log.Contains(LogLevel::Error, key)) << "the template's mistake is named";
    if (wb) {
      EXPECT_FALSE(wb->semiState);
      EXPECT_EQ(wb->burstShotsFired, 0);
      EXPECT_FALSE(wb->shooting);
    }
  }
}

TEST_F(HitsTest, TemplatesFillTheWeaponByFieldNameWithSoundsByPath) {
  RegisterWeaponBehaviorComponents(ComponentRegistry::Global());
  // Muzzle is named by the weapon before the child appears in the text, so the reference has to be
  // resolved once the whole tree is built.
  Write("Test/Gun.json", R"({"name": "Gun", "components": [{"type": "WeaponBehavior",
      "fireRate": 0.25, "semiAuto": true, "bulletsPerClip": 7, "bulletsToReload": 7, "damage": 35,
      "fireSnd": "Sounds/Shot_Pistol", "reloadSnd": "Sounds/Reload_MagIn", "muzzleFlash": "Muzzle",
      "shellScale": [2, 2, 2], "zoomFOV": 40}],
    "children": [{"name": "Muzzle", "components": [{"type": "MeshRenderer"}]}]})");
  GameObject* g = Resources::Instantiate("Test/Gun", root);
  ASSERT_NE(g, nullptr);
  auto* wb = g->GetComponent<WeaponBehavior>();
  ASSERT_NE(wb, nullptr);
  EXPECT_FLOAT_EQ(wb->fireRate, 0.25f);
  EXPECT_TRUE(wb->semiAuto);
  EXPECT_EQ(wb->bulletsPerClip, 7);
  EXPECT_EQ(wb->damage, 35);
  ASSERT_TRUE(wb->fireSnd);
  EXPECT_EQ(wb->fireSnd->name(), "Shot_Pistol");
  ASSERT_TRUE(wb->reloadSnd);
  EXPECT_EQ(wb->muzzleFlash.get(), g->transform()->Find("Muzzle")->GetComponent<MeshRenderer>());
  EXPECT_EQ(wb->shellScale, Vec3(2));
  EXPECT_FLOAT_EQ(wb->zoomFOV, 40);
  EXPECT_FLOAT_EQ(wb->readyTime, 0.6f) << "fields left out keep their defaults";
}

TEST_F(HitsTest, FlatKeysFillTheSettingsWhichCarryOverWithoutTheRunningState) {
  RegisterWeaponBehaviorComponents(ComponentRegistry::Global());
  Write("Test/Flat.json", R"({"name": "Gun", "components": [{"type": "WeaponBehavior",
      "damage": 42, "bulletsPerClip": 9, "zoomFOV": 45, "fireSnd": "Sounds/Shot_Pistol"}]})");
  GameObject* g = Resources::Instantiate("Test/Flat", root);
  ASSERT_NE(g, nullptr);
  WeaponBehavior* gun = g->GetComponent<WeaponBehavior>();
  const WeaponSettings& set = gun->settings();
  EXPECT_EQ(set.damage, 42);
  EXPECT_EQ(set.bulletsPerClip, 9);
  ASSERT_TRUE(set.fireSnd);
  EXPECT_FLOAT_EQ(gun->zoomFOV, 45);

  // A second weapon given the first one's settings has its values but keeps
  // its own running state.
  gun->semiState = true;
  gun->burstShotsFired = 2;
  auto* other = w.CreateObject("Other")->AddComponent<WeaponBehavior>();
  // Assigns the settings part alone, through the reference that settings() returns; the sound is
  // shared, not loaded again.
  other->settings() = set;
  EXPECT_EQ(other->damage, 42);
  EXPECT_EQ(other->fireSnd, gun->fireSnd);
  EXPECT_FALSE(other->semiState);
  EXPECT_EQ(other->burstShotsFired, 0);
}

// One weapon record with the values expected after its bonuses. Stars add up: the second shortens
// the fire rate, the third adds ammunition to a gun or damage to a knife, and the fourth adds
// damage.
struct UpgradeCase {
  const char* name;
  bool isGun, isKnife;
  int stars;
  bool character;
  float fireRate;
  int ammo, maxAmmo, damage;
};

class UpgradeTest : public HitsTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeTest, StarsAndTheCharacterAddTheirBonuses) {
  const UpgradeCase c = GetParam();
  GameObject* m = w.CreateObject("WeaponManager");
  auto* wm = m->AddComponent<WeaponManager>();
  ASSERT_EQ(WeaponManager::Instance, wm);
  WeaponItem rec;
  rec.id = 1;
  rec.isGun = c.isGun;
  rec.isKnife = c.isKnife;
  rec.stars = c.stars;
  // Only whole parts count for ammunition and damage: a gun with three stars goes from 100 to 110,
  // not 110.7.
  rec.updateAddPro = {0.02f, 10.7f, 5.9f};  // whole parts 10 and 5
  wm->weapons = {rec};
  CharacterItem hero;
  hero.bullet = 7;
  hero.power = 3;
  hero.fireRate = 0.01f;
  // Returns the address of the local hero, which therefore has to outlive the weapon's setup.
  // Cases without a character leave the hook alone.
  if (c.character) roster.character = [&hero](int) { return &hero; };
  // The manager's record and the character must be in place by now, since the bonuses are expected
  // as soon as the weapon is made.
  WeaponBehavior* wb = MakeWeapon(
      [](WeaponBehavior& wb) {
        wb.fireRate = 0.1f;
        wb.ammo = 100;
        wb.maxAmmo = 200;
        wb.damage = 10;
      },
      1);
  EXPECT_NEAR(wb->fireRate, c.fireRate, 1e-6f);
  EXPECT_EQ(wb->ammo, c.ammo);
  EXPECT_EQ(wb->maxAmmo, c.maxAmmo);
  EXPECT_EQ(wb->damage, c.damage);
}

// In the last case both sources add up: fire rate 0.1 - 0.02 - 0.01 = 0.07, ammo 100 + 10 + 7 =
// 117, damage 10 + 5 + 3 = 18. A full knife gets both star bonuses as damage: 10 + 10 + 5 = 25.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeTest,
                         ::testing::Values(UpgradeCase{"GunBought", true, false, 1, false, 0.1f, 100, 200, 10},
                                           UpgradeCase{"GunFireRate", true, false, 2, false, 0.08f, 100, 200, 10},
                                           UpgradeCase{"GunClip", true, false, 3, false, 0.08f, 110, 210, 10},
                                           UpgradeCase{"GunFull", true, false, 4, false, 0.08f, 110, 210, 15},
                                           UpgradeCase{"KnifeClip", false, true, 3, false, 0.08f, 100, 200, 20},
                                           UpgradeCase{"KnifeFull", false, true, 4, false, 0.08f, 100, 200, 25},
                                           UpgradeCase{"GunFullWithCharacter", true, false, 4, true, 0.07f, 117, 217,
                                                       18}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace weapon_test
