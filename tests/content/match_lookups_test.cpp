// Every match scene carries what its weapons, effects and HUD look up while a
// level runs: the one object pool with a slot for every number they ask for
// (and the right kind of object in it), the impact effects, the match
// objects reached through their instances, the tagged objects, and every
// template a character or weapon names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/WeaponBehavior.h"
#include "game/combat/projectiles/GrenadeObject.h"
#include "game/combat/projectiles/M79BulletObject.h"
#include "game/combat/projectiles/NormalBullet.h"
#include "game/data/WeaponManager.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/effects/ShellEjector.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/NameTips.h"
#include "game/hud/SimpleHUD.h"
#include "game/hud/UICrossHair.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/match/UIFinishNormal.h"
#include "game/run/EngineBoot.h"
#include "game/startup/GameManager.h"

using namespace eng;
using namespace outbreak;

namespace {

// Loads each scene into a new world, runs one frame, and then follows the numbers, paths and
// static instances its objects hold to see that each leads to something real. Both fixtures share
// one set-up, and the scene name arrives as the test parameter. The fight test gathers pool slot
// numbers from the loaded components into sets and resolves them against the pool and the slot
// templates. The match test starts from the static instances and the controller's character lists.
// Templates are inspected through inactive copies that are destroyed straight afterwards, so a
// copy does not linger among the scene's own objects.
const char* const kMatchScenes[] = {"ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4", "ZombieNormal5",
                                    "ZombieTeam1",   "ZombieTeam2",   "ZombieTeam3",   "ZombieTeam4"};
// Every scene a weapon is fired in: the zombie maps and the bot arenas.
const char* const kFightScenes[] = {"ZombieNormal1", "ZombieNormal2", "ZombieNormal3", "ZombieNormal4",
                                    "ZombieNormal5", "ZombieTeam1",   "ZombieTeam2",   "ZombieTeam3",
                                    "ZombieTeam4",   "Arena1",        "Arena2"};

// Each test gets its own instance and therefore its own world. The assertions in SetUp are fatal,
// so when a scene fails to load, the test body is not run against a half-built world.
class MatchScene : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterAllComponents();
    Content::SetRoot("");
    Resources::ClearCache();
    PhysicsWorld::Get(world);
    world.AddOwnedSystem(std::make_unique<AnimatorSystem>());
    SceneManager& scenes = SceneManager::Install(world);
    scenes.RegisterAllFromContent();
    ASSERT_TRUE(scenes.LoadScene(GetParam()));
    // One frame runs before a test looks at the scene, so the checks see a world that has started
    // running rather than one just loaded.
    world.Step(1 / 60.f);
    ASSERT_EQ(scenes.activeSceneName(), GetParam());
  }

  template <class T>
  std::vector<T*> All() const {
    return world.FindObjectsOfType<T>(true);
  }
  // The template a slot of the pool makes, or nothing.
  TemplatePtr SlotTemplate(int slot) const {
    // The first slot object with the number wins; a second one with the same number would go
    // unnoticed here. A null result means that no slot has the number or that its template did not
    // load.
    for (PoolSlot* s : All<PoolSlot>())
      if (s->slot == slot) return Resources::LoadTemplate(s->prefab);
    return nullptr;
  }
  // A component of a slot's object, read from a copy made for the check.
  template <class T, class F>
  void WithSlotObject(int slot, F&& check) {
    TemplatePtr t = SlotTemplate(slot);
    // A fatal assertion in a helper leaves only the helper. The calling test carries on with its
    // next slot, and the failure is still recorded.
    ASSERT_TRUE(t) << "slot " << slot;
    GameObject* g = Resources::Instantiate(world, t, nullptr, Vec3(0, -100, 0));
    ASSERT_NE(g, nullptr);
    g->SetActive(false);
    // The check receives null when the object has no such component, so the callback must test the
    // pointer before using it. The lookup passes true because the copy has just been made
    // inactive.
    check(g->GetComponentInChildren<T>(true));
    world.DestroyImmediate(g);
  }

  World world;
};

// A separate type gives this test its own scene list: it runs on the two arenas as well, while the
// tests of the base fixture stay on the nine match scenes.
class FightScene : public MatchScene {};

TEST_P(FightScene, HasThePoolAndASlotForEveryNumberItsWeaponsAndEffectsAskFor) {
  // Counting the pools first matters because the static instance can show only one of them; a
  // duplicate in the scene would stay hidden behind it.
  ASSERT_EQ(All<ObjectPool>().size(), 1u) << "one object pool per match scene";
  ASSERT_EQ(All<ImpactEffects>().size(), 1u);
  ObjectPool* pool = ObjectPool::instance.get();
  ImpactEffects* fx = ImpactEffects::instance.get();
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(fx, nullptr);

  // A set, because several effects may share a slot: if wood and dirt both used slot 4, it would
  // be checked once.
  std::set<int> needed = {WeaponBehavior::kDamageTextPoolSlot,
                          fx->fleshImpactIndex,
                          fx->defaultImpactIndex,
                          fx->metalImpactIndex,
                          fx->woodImpactIndex,
                          fx->dirtImpactIndex,
                          fx->waterImpactIndex,
                          fx->glassImpactIndex,
                          fx->meleeImpactIndex,
                          fx->bulletMarkIndex,
                          fx->meleeMarkIndex,
                          fx->explosionIndex};
  // Kept apart from the other numbers because the objects in these slots must also carry
  // particular components, which are checked further down.
  std::set<int> shells, projectiles;
  std::vector<WeaponBehavior*> weapons = All<WeaponBehavior>();
  EXPECT_GE(weapons.size(), 5u) << "the player's weapons";
  for (WeaponBehavior* wb : weapons) {
    if (wb->spawnShell) shells.insert(wb->shellRBPoolIndex);
    // Zero or less counts as having no projectile, so an index of 0 is skipped while an index of
    // 12 is collected.
    if (wb->projectilePoolIndex > 0) projectiles.insert(wb->projectilePoolIndex);
    if (!wb->weaponDropObj.empty()) {
      EXPECT_TRUE(Resources::LoadTemplate(wb->weaponDropObj)) << wb->weaponDropObj;
    }
  }
  // Without these two expectations, empty sets would let the loops over shells and projectiles
  // pass without checking anything.
  EXPECT_FALSE(shells.empty());
  EXPECT_FALSE(projectiles.empty()) << "the launcher and the grenade";
  needed.insert(shells.begin(), shells.end());
  needed.insert(projectiles.begin(), projectiles.end());
  for (int slot : needed) {
    EXPECT_TRUE(pool->HasSlot(slot)) << "slot " << slot;
    // A slot may exist and still hold nothing, so its capacity is checked as well as its presence.
    EXPECT_GT(pool->Capacity(slot), 0) << "slot " << slot;
  }
  for (int slot : shells)
    WithSlotObject<ShellEjector>(slot, [&](ShellEjector* e) { EXPECT_NE(e, nullptr) << "shell slot " << slot; });
  // A projectile goes back to the slot it names; the wrong one would empty its own.
  for (int slot : projectiles) {
    TemplatePtr t = SlotTemplate(slot);
    ASSERT_TRUE(t);
    GameObject* g = Resources::Instantiate(world, t, nullptr, Vec3(0, -100, 0));
    ASSERT_NE(g, nullptr);
    g->SetActive(false);
    // Collected projectile slots are above zero, so -1 cannot match one. An object with none of
    // the three projectile components therefore fails the comparison below.
    int named = -1;
    if (auto* p = g->GetComponentInChildren<M79BulletObject>(true)) named = p->objectPoolIndex;
    if (auto* p = g->GetComponentInChildren<GrenadeObject>(true)) named = p->objectPoolIndex;
    if (auto* p = g->GetComponentInChildren<NormalBullet>(true)) named = p->objectPoolIndex;
    EXPECT_EQ(named, slot) << "projectile slot " << slot;
    world.DestroyImmediate(g);
  }
}

TEST_P(MatchScene, HasTheMatchObjectsAndTheTemplatesItsCharactersName) {
  EXPECT_TRUE(GameManager::Instance);
  EXPECT_NE(WeaponManager::Instance, nullptr);
  EXPECT_TRUE(SimpleHUD::Instance);
  EXPECT_TRUE(ChangeControlMotion::Instance);
  EXPECT_EQ(All<UICrossHair>().size(), 1u);
  EXPECT_EQ(All<NameTips>().size(), 1u);
  EXPECT_NE(Camera::main(), nullptr);
  GameObject* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponent<FPSPlayer>(), nullptr);
  bool zoom = false;
  // Walks all of the world's objects and remembers whether at least one has the tag; several are
  // allowed.
  for (const auto& o : world.objects()) zoom |= o->tag == "Zoom";
  EXPECT_TRUE(zoom) << "the scope picture the weapons show";

  GameControllerNormalMode* ctl = GameControllerNormalMode::instance.get();
  ASSERT_NE(ctl, nullptr);
  ASSERT_TRUE(ctl->rt_Finish);
  EXPECT_NE(ctl->rt_Finish->GetComponent<UIFinishNormal>(), nullptr);
  // A copy of the controller's list, so that adding the bosses leaves the controller unchanged.
  // The minimum of five applies to both groups together: four ordinary enemies and one boss are
  // enough.
  std::vector<TemplatePtr> characters = ctl->enemiesObjects;
  characters.insert(characters.end(), ctl->enemiesBossObjects.begin(), ctl->enemiesBossObjects.end());
  EXPECT_GE(characters.size(), 5u);
  for (const TemplatePtr& t : characters) {
    ASSERT_TRUE(t);
    GameObject* g = Resources::Instantiate(world, t, nullptr, Vec3(0, -100, 0));
    ASSERT_NE(g, nullptr);
    g->SetActive(false);
    // A character may carry more than one of these components, so each is checked. Both template
    // names are optional, and an empty one is skipped.
    for (CharacterDamage* d : g->GetComponentsInChildren<CharacterDamage>(true)) {
      if (!d->gunItem.empty()) {
        EXPECT_TRUE(Resources::LoadTemplate(d->gunItem)) << t->path() << ": " << d->gunItem;
      }
      if (!d->deadReplacement.empty()) {
        EXPECT_TRUE(Resources::LoadTemplate(d->deadReplacement)) << t->path() << ": " << d->deadReplacement;
      }
    }
    world.DestroyImmediate(g);
  }
}

// The scene name becomes the end of the test name, so a failure shows its map. GoogleTest accepts
// only letters, digits and underscores there, and the names must be unique within the list.
INSTANTIATE_TEST_SUITE_P(Maps, MatchScene, ::testing::ValuesIn(kMatchScenes),
                         [](const auto& i) { return std::string(i.param); });
INSTANTIATE_TEST_SUITE_P(Maps, FightScene, ::testing::ValuesIn(kFightScenes),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
