// The first-person weapons: every weapon of the catalogue has a template that
// loads cleanly with the game's components, carries its muzzle, shell and
// smoke points and the catalogue's behaviour values, wears the hands of the
// selected character, and its animators (and the camera's) reach every state
// the weapon code triggers with motion that can be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/combat/PlayerWeapons.h"
#include "engine/render/Light.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/run/EngineBoot.h"
#include "game/data/CharacterItem.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;

// What the weapon code triggers, on the weapon object's animator and on its
// model's, in an order in which each held pose is left by the next trigger.
const char* const kObjectTriggers[] = {"Sprinting",   "SprintingReverse", "SprintBack",
                                       "IdleForward", "Switch",           "SwitchReverse"};
const char* const kModelTriggers[] = {"Fire",    "Reload", "Ready",          "Pull",
                                      "Neutral", "Melee",  "MeleeSwingLeft", "MeleeSwingRight"};
const char* const kCameraTriggers[] = {"CamSwitch",       "CamReloadAK47",     "CamReloadMP5",      "CamReloadPistol",
                                       "CamReloadSingle", "CamMeleeSwingLeft", "CamMeleeSwingRight"};
// The rest poses: entered, they bring the weapon back instead of moving it.
bool IsRest(const std::string& s) { return s == "Neutral" || s == "IdleForward"; }
// Poses kept until the next trigger (the others end and go back to rest).
bool IsHeld(const std::string& s) { return s == "Pull" || s == "Sprinting" || s == "SprintBack" || s == "Switch"; }

struct Record {
  std::string name;
  int power = 0, bulletNum = 0;
  float fireRate = 0;
  Json behaviour;  // the record's "weaponBehavior"
  bool isKnife = false;
};

std::vector<Record> Catalogue() {
  std::ifstream in(Content::ResolveFile("data/Weapons.json"));
  std::stringstream text;
  text << in.rdbuf();
  JsonError err;
  std::optional<Json> doc = Json::Parse(text.str(), &err, Resources::ContentJsonOptions());
  EXPECT_TRUE(doc) << "data/Weapons.json: " << err.ToString();
  std::vector<Record> out;
  if (!doc) return out;
  const Json& list = (*doc)["weapons"];
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& w = list[i];
    out.push_back({w.GetString("displayName"), w.GetInt("power", 0), w.GetInt("bulletNum", 0),
                   w.GetFloat("fireRate", 0), w["weaponBehavior"], w["isKnife"].asBool()});
  }
  return out;
}

// The catalogue's "weaponBehavior" keys, read back from the component.
double BehaviourValue(const WeaponBehavior& w, const std::string& key, bool& known) {
  static const std::map<std::string, std::function<double(const WeaponBehavior&)>> fields = {
      {"semiAuto", [](const WeaponBehavior& b) { return b.semiAuto; }},
      {"burstFire", [](const WeaponBehavior& b) { return b.burstFire; }},
      {"burstShots", [](const WeaponBehavior& b) { return b.burstShots; }},
      {"fireOnRelease", [](const WeaponBehavior& b) { return b.fireOnRelease; }},
      {"doReload", [](const WeaponBehavior& b) { return b.doReload; }},
      {"meleeSwingDelay", [](const WeaponBehavior& b) { return b.meleeSwingDelay; }},
      {"PistolSprintAnim", [](const WeaponBehavior& b) { return b.PistolSprintAnim; }},
      {"bulletsPerClip", [](const WeaponBehavior& b) { return b.bulletsPerClip; }},
      {"bulletsToReload", [](const WeaponBehavior& b) { return b.bulletsToReload; }},
      {"useRecoilIncrease", [](const WeaponBehavior& b) { return b.useRecoilIncrease; }},
      {"useLight", [](const WeaponBehavior& b) { return b.useLight; }},
      {"shadeWeapon", [](const WeaponBehavior& b) { return b.shadeWeapon; }},
      {"projectileCount", [](const WeaponBehavior& b) { return b.projectileCount; }},
      {"shotSpread", [](const WeaponBehavior& b) { return b.shotSpread; }},
      {"canZoom", [](const WeaponBehavior& b) { return b.canZoom; }},
      {"cantMoveOnZoom", [](const WeaponBehavior& b) { return b.cantMoveOnZoom; }},
      {"projectilePoolIndex", [](const WeaponBehavior& b) { return b.projectilePoolIndex; }},
      {"projectileForce", [](const WeaponBehavior& b) { return b.projectileForce; }},
  };
  auto it = fields.find(key);
  known = it != fields.end();
  return known ? it->second(w) : 0;
}

double JsonNumber(const Json& j) { return j.isBool() ? (j.asBool() ? 1 : 0) : j.asDouble(); }

// The templates hold a WeaponBehavior and a ChangeHandSkins: without both
// registered, not one weapon template can load.
testing::AssertionResult WeaponComponentsRegistered() {
  RegisterAllComponents();

  const ComponentRegistry& r = ComponentRegistry::Global();
  std::string missing;
  if (!r.Has("WeaponBehavior")) missing += " \"WeaponBehavior\" (RegisterWeaponBehaviorComponents, game/combat)";
  if (!r.Has("ChangeHandSkins")) missing += " \"ChangeHandSkins\" (RegisterCombatComponents, game/combat)";
  if (missing.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "RegisterAllComponents() does not register" << missing
                                     << ", so no template of WeaponInGame/ can load";
}

// Where every visible part of a weapon is: world positions and rotations of its shown renderers.
struct Pose {
  std::vector<std::pair<Vec3, Quat>> parts;
};

Pose PoseOf(GameObject* root) {
  Pose p;
  for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>())
    if (m->enabled()) p.parts.emplace_back(m->transform()->position(), m->transform()->rotation());
  return p;
}

// How far the parts moved: metres, or degrees / 400 so that 4 degrees count as a centimetre.
float Moved(const Pose& a, const Pose& b) {
  float most = 0;
  for (size_t i = 0; i < std::min(a.parts.size(), b.parts.size()); ++i)
    most = std::max({most, glm::length(a.parts[i].first - b.parts[i].first),
                     QuatAngle(a.parts[i].second, b.parts[i].second) / 400.f});
  return most;
}

class WeaponTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WeaponComponentsRegistered());
    Content::SetRoot("");
    Resources::ClearCache();
    Prefs::Install(KeyValueStore::OpenInMemory());
    ArchiveData::GetInstance().SetFirstCharacterIndex(0);
    world.AddOwnedSystem(std::make_unique<AnimatorSystem>());
    world.AddOwnedSystem(std::make_unique<AudioSystem>(AudioBackendKind::Null));
    world.AddOwnedSystem(std::make_unique<NavigationSystem>());  // the partners' agents, for their colours
    // The player's weapon root: the three sound sources every weapon plays on.
    holder = world.CreateObject("Weapons");
    for (int i = 0; i < 3; ++i) holder->AddComponent<AudioSource>()->playOnAwake = false;
    records = Catalogue();
    ASSERT_FALSE(records.empty());
    log.Clear();
  }

  GameObject* Spawn(const std::string& name) {
    TemplatePtr t = Resources::LoadTemplate("WeaponInGame/" + name);
    GameObject* g = t ? Resources::Instantiate(world, t, holder) : nullptr;
    EXPECT_NE(g, nullptr) << "no template WeaponInGame/" << name;
    return g;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }

  void ExpectQuiet(const std::string& who, const char* when) {
    for (const LogLine& l : log.lines())
      if (l.level != LogLevel::Info) ADD_FAILURE() << who << " logged while " << when << ": " << l.text;
    log.Clear();
  }

  // Triggers `trigger` and plays its state to the end: the state is entered at
  // once, and the weapon moves visibly away from its rest pose (a rest state
  // brings it back instead); afterwards a held pose stays, any other state has
  // gone back to `restState`.
  void PlayState(Animator* a, const char* trigger, GameObject* weapon, const Pose& rest, const char* restState) {
    SCOPED_TRACE(trigger);
    a->SetTrigger(trigger);
    Step();
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    ASSERT_EQ(info.name, trigger) << "the trigger does not enter its state";
    float most = 0;
    const int frames = static_cast<int>(std::ceil(info.length / kDt)) + 1;
    for (int i = 0; i < frames; ++i) {
      most = std::max(most, Moved(PoseOf(weapon), rest));
      Step();
    }
    if (IsRest(trigger))
      EXPECT_LT(Moved(PoseOf(weapon), rest), 0.008f) << "not back at rest (breathing aside)";
    else
      EXPECT_GT(most, 0.015f) << "no part moved 1.5 cm (or 6 degrees)";
    Step(6);  // a cross-fade back
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, IsHeld(trigger) || IsRest(trigger) ? trigger : restState);
  }

  LogCapture log;
  World world{WorldOptions{kDt, true}};
  GameObject* holder = nullptr;
  std::vector<Record> records;
};

TEST_F(WeaponTemplates, EveryCatalogueWeaponLoadsWithItsPointsAndTheCataloguesValues) {
  for (const Record& rec : records) {
    SCOPED_TRACE(rec.name);
    GameObject* g = Spawn(rec.name);
    ASSERT_NE(g, nullptr);
    auto* wb = g->GetComponent<WeaponBehavior>();
    ASSERT_NE(wb, nullptr);

    // The named points, and the component pointing at them.
    Transform* muzzle = g->transform()->Find("Sway/Muzzle");
    Transform* shell = g->transform()->Find("Sway/ShellEject");
    Transform* shellZoom = g->transform()->Find("Sway/ShellEjectZoom");
    Transform* smoke = g->transform()->Find("Sway/Smoke");
    ASSERT_TRUE(muzzle && shell && shellZoom && smoke)
        << "a point of Muzzle, ShellEject, ShellEjectZoom, Smoke is missing";
    ASSERT_TRUE(wb->muzzleFlash);
    EXPECT_EQ(wb->muzzleFlash->transform(), muzzle);
    EXPECT_FALSE(wb->muzzleFlash->enabled()) << "the muzzle flash shows before the first shot";
    EXPECT_EQ(wb->shellEjectPosition.get(), shell);
    EXPECT_EQ(wb->shellEjectPositionZoom.get(), shellZoom);
    ASSERT_TRUE(wb->muzzleSmokeParticles);
    EXPECT_EQ(wb->muzzleSmokeParticles->transform(), smoke);
    EXPECT_TRUE(wb->weaponMesh);
    if (wb->useLight) {
      ASSERT_TRUE(wb->spot) << "a weapon with a light names its spot";
      EXPECT_EQ(wb->spot->transform(), g->transform()->Find("Sway/FlashLight"));
      EXPECT_FALSE(wb->spot->enabled()) << "the light starts off";
    }

    // The record's figures and its "weaponBehavior" values.
    EXPECT_EQ(wb->damage, rec.power);
    if (rec.fireRate > 0) {
      EXPECT_FLOAT_EQ(wb->fireRate, rec.fireRate);
    }
    EXPECT_GT(wb->fireRate, 0);
    if (rec.isKnife)
      EXPECT_GE(wb->ammo, 1) << "a blade that never reloads needs one round to swing with";
    else
      EXPECT_EQ(wb->ammo, rec.bulletNum);
    if (rec.behaviour.isObject())
      for (const auto& [key, value] : rec.behaviour.members()) {
        bool known = false;
        double v = BehaviourValue(*wb, key, known);
        if (!known)
          ADD_FAILURE() << "catalogue key \"" << key << "\" is not checked here yet";
        else
          EXPECT_NEAR(v, JsonNumber(value), 1e-5) << key;
      }
  }
  Step(2);  // set-up and a frame of every weapon at once
  ExpectQuiet("the weapons", "loading and starting");
}

// Adding a weapon touches the catalogue, the generated templates and the
// player: weapon number n (the record at position n - 1) must be the
// player's weaponOrder[n], a weapon by that name.
TEST_F(WeaponTemplates, ThePlayerCarriesEveryCatalogueWeaponInWeaponOrderAtItsId) {
  TemplatePtr t = Resources::LoadTemplate("Player/Player");
  ASSERT_NE(t, nullptr);
  GameObject* player = Resources::Instantiate(world, t);
  ASSERT_NE(player, nullptr);
  auto* pw = player->GetComponentInChildren<PlayerWeapons>(true);
  ASSERT_NE(pw, nullptr) << "the Player template has no PlayerWeapons";
  ASSERT_GE(pw->weaponOrder.size(), records.size() + 1) << "weaponOrder stops before the catalogue does";
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t id = i + 1;
    SCOPED_TRACE(records[i].name + " (id " + std::to_string(id) + ")");
    GameObject* slot = pw->weaponOrder[id].get();
    ASSERT_NE(slot, nullptr) << "weaponOrder[" << id << "] points at nothing";
    EXPECT_EQ(slot->name, records[i].name);
    EXPECT_NE(slot->GetComponent<WeaponBehavior>(), nullptr) << slot->name << " is no weapon";
  }
}

TEST_F(WeaponTemplates, EachCharacterHasHandsOnEveryWeaponInThePartnersColours) {
  std::vector<CharacterItem> characters = LoadCharacterList();
  ASSERT_FALSE(characters.empty());
  for (size_t c = 0; c < characters.size(); ++c) {
    const std::string& who = characters[c].displayName;
    GameObject* partner = Resources::Instantiate(world, Resources::LoadTemplate("PlayerInGame/" + who));
    ASSERT_NE(partner, nullptr) << who;
    Transform* glove = partner->transform()->Find("ArmL/Glove");
    ASSERT_NE(glove, nullptr) << who;
    const Color want = glove->GetComponent<MeshRenderer>()->activeMaterial()->color();
    ArchiveData::GetInstance().SetFirstCharacterIndex(static_cast<int>(c));
    for (const Record& rec : records) {
      SCOPED_TRACE(who + " on the " + rec.name);
      GameObject* g = Spawn(rec.name);
      ASSERT_NE(g, nullptr);
      GameObject* mesh = g->GetComponent<WeaponBehavior>()->weaponMesh.get();
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->name, who + "Hands");
      EXPECT_EQ(mesh->transform()->parent(), g->transform()->Find("Sway"));
      EXPECT_FALSE(g->transform()->Find("Sway/Model")->gameObject()->activeSelf()) << "two models in the hands";
      Transform* hand = mesh->transform()->Find("Kick/ArmR/Hand");
      ASSERT_NE(hand, nullptr);
      EXPECT_TRUE(hand->GetComponent<MeshRenderer>()->activeMaterial()->color() == want)
          << "the glove is not the partner's: run tools/gen_weapon_templates.py";
      world.Destroy(g);
    }
    world.Destroy(partner);
    Step();
  }
  ExpectQuiet("the hands", "loading");
}

// A held model is a few meshes (one per finish and moving part, not one per
// box), and a gun's muzzle point, where the flash and the tracers start, is
// on the front face of its barrel.
TEST_F(WeaponTemplates, HeldModelsAreAFewMeshesWithTheMuzzleAtTheBarrelsEnd) {
  for (const Record& rec : records) {
    SCOPED_TRACE(rec.name);
    GameObject* g = Spawn(rec.name);
    ASSERT_NE(g, nullptr);
    GameObject* model = g->GetComponent<WeaponBehavior>()->weaponMesh.get();
    ASSERT_NE(model, nullptr);
    int draws = 0, boxes = 0;
    Bounds drawn;
    bool any = false;
    for (MeshRenderer* m : model->GetComponentsInChildren<MeshRenderer>(true)) {
      if (m->mesh == Mesh::Box()) ++boxes;
      if (!m->enabled() || !m->gameObject()->activeInHierarchy()) continue;
      ++draws;
      EXPECT_NE(m->mesh, Mesh::Box()) << m->gameObject()->name << " is still drawn on its own";
      if (any)
        drawn.Encapsulate(m->bounds());
      else
        drawn = m->bounds();
      any = true;
    }
    EXPECT_GE(boxes, 6) << "hardly a model";
    EXPECT_GE(draws, 1);
    EXPECT_LE(draws, 12) << "of " << boxes << " parts";
    const bool gun = !rec.isKnife && rec.name != "Frag Grenade" && rec.name != "Medical Kit";
    if (!gun || !any) continue;
    const Vec3 muzzle = g->transform()->Find("Sway/Muzzle")->position();
    EXPECT_NEAR(muzzle.z, drawn.max().z, 0.006f) << "the muzzle point is not at the barrel's end";
    EXPECT_GT(muzzle.x, drawn.min().x);
    EXPECT_LT(muzzle.x, drawn.max().x);
    EXPECT_GT(muzzle.y, drawn.min().y);
    EXPECT_LT(muzzle.y, drawn.max().y);
    world.Destroy(g);
    Step();
  }
  ExpectQuiet("the held models", "merging");
}

TEST_F(WeaponTemplates, AnimatorsReachEveryTriggeredStateWithVisibleMotion) {
  for (const Record& rec : records) {
    SCOPED_TRACE(rec.name);
    GameObject* g = Spawn(rec.name);
    ASSERT_NE(g, nullptr);
    auto* wb = g->GetComponent<WeaponBehavior>();
    wb->SetEnabled(false);  // only the animators move it here
    auto* object = g->GetComponent<Animator>();
    Animator* model = wb->weaponMesh ? wb->weaponMesh->GetComponent<Animator>() : nullptr;
    ASSERT_TRUE(object && object->controller()) << "no animator on the weapon object";
    ASSERT_TRUE(model && model->controller()) << "no animator on the model";
    Step(2);
    const Pose rest = PoseOf(g);
    ASSERT_FALSE(rest.parts.empty());
    for (const char* t : kObjectTriggers) PlayState(object, t, g, rest, "IdleForward");
    for (const char* t : kModelTriggers) PlayState(model, t, g, rest, "Neutral");
    world.Destroy(g);
    Step();
    ExpectQuiet(rec.name, "animating");
  }
}

TEST(WeaponCamera, TheCameraControllerTiltsTheViewForEveryCameraState) {
  Content::SetRoot("");
  LogCapture log;
  World world{WorldOptions{kDt, true}};
  world.AddOwnedSystem(std::make_unique<AnimatorSystem>());
  auto Step = [&world] { world.Step(kDt); };
  // The rig: the camera controller's node runs the animator, the camera is its child.
  GameObject* eye = world.CreateObject("Eye");
  GameObject* cam = world.CreateObject("Camera", eye);
  auto* a = eye->AddComponent<Animator>();
  a->SetController(AnimatorController::LoadFile(Content::ResolveFile("anim/WeaponInGame/Camera.json")));
  ASSERT_TRUE(a->controller());
  Step();
  for (const char* t : kCameraTriggers) {
    SCOPED_TRACE(t);
    a->SetTrigger(t);
    Step();
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    EXPECT_EQ(info.name, t);
    float most = 0;
    for (int i = 0; i * kDt < info.length + 0.1f; ++i) {
      most = std::max(most, QuatAngle(cam->transform()->localRotation, Quat(1, 0, 0, 0)));
      Step();
    }
    EXPECT_GT(most, 1.5f) << "the view hardly moves";
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "CamIdle");
    EXPECT_LT(QuatAngle(cam->transform()->localRotation, Quat(1, 0, 0, 0)), 0.1f);
  }
  a->SetTrigger("CamIdle");
  Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "CamIdle");
  for (const LogLine& l : log.lines())
    if (l.level != LogLevel::Info) ADD_FAILURE() << "the camera logged: " << l.text;
}

}  // namespace
