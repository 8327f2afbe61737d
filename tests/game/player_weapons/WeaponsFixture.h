/*
 * Sets up a complete player in a game world that advances only when a test steps it. The
 * constructor puts process-wide state back to known values, a test may then change the archive or
 * the characters, and Build creates the objects and swaps in the test catalogue. The inventory
 * starts on the first step, so whatever the first draw depends on must be set before then. After
 * that, tests call the inventory directly and read the result from active flags, component fields
 * and the animator states that Recorder collects after each step.
 */
#pragma once
// A headless player with a small weapon set, built in code:
//   0 Hands (empty hands), 1 Pistol, 2 Knife, 3 Grenade, 4 Rifle (zooms),
//   5 Shotgun (vertical, loads shell by shell)
// with a catalogue of five records (ids 1..5) in a WeaponManager, an
// in-memory store, and animation controllers that turn every trigger into a
// state of the same name, so the triggers a switch fires can be read back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/fps/weapons/WeaponPivot.h"
#include "game/data/CharacterItem.h"
#include "tests/support/GameHooks.h"
#include "tests/support/GameWorld.h"

namespace pw_test {

using namespace eng;
using namespace outbreak;

// Run, RunUntil and RunRecording turn seconds into whole steps of this length, so 0.1 s is 6 steps
// and 2.1 s is 126.
inline constexpr float kDt = 1.f / 60.f;

// The values index objs, weapons and the inventory's weaponOrder alike, so they must match the
// order of the names in Build. A slot's catalogue record sits one position lower: kRifle is 4 and
// its record is r[3].
enum Slot { kHands = 0, kPistol = 1, kKnife = 2, kGrenade = 3, kRifle = 4, kShotgun = 5 };

// Each name serves as trigger, state and transition target. A trigger left out of this list has no
// state here, so Recorder could not report it.
inline const char* const kTriggers[] = {
    "SprintBack", "Switch",    "SwitchReverse",    "IdleForward", "Neutral",   "Ready",   "Pull",        "Fire",
    "Reload",     "Sprinting", "SprintingReverse", "Melee",       "CamSwitch", "CamIdle", "CamReloadMP5"};

// Every trigger enters a short state named after it, then back to "Idle".
inline std::shared_ptr<AnimatorController> RecorderController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Recorder";
  c->defaultState = "Idle";
  AnimatorState idle;
  idle.name = "Idle";
  idle.loop = true;
  c->states.push_back(idle);
  for (const char* t : kTriggers) {
    AnimatorParameter p;
    p.name = t;
    p.type = AnimatorParameterType::Trigger;
    c->parameters.push_back(p);
    AnimatorState s;
    s.name = t;
    // 0.05 s spans three steps of kDt, long enough for a sample taken once per step to catch the
    // state.
    s.length = 0.05f;
    c->states.push_back(s);
    AnimatorTransition in;
    in.from = AnimatorTransition::kAnyState;
    in.to = t;
    in.conditions.push_back({t, AnimatorConditionMode::If, 0});
    c->transitions.push_back(in);
  }
  return c;
}

// The catalogue: id n at position n - 1.
inline std::vector<WeaponItem> Records() {
  // Tests switch on the rifle's and shotgun's ownership through Build's callback. The grenade's
  // record stays as it is, because its ownership follows the number of grenades held.
  std::vector<WeaponItem> r(5);
  r[0].id = 1, r[0].displayName = "Pistol", r[0].owned = true, r[0].stars = 1, r[0].bulletNum = 60;
  r[1].id = 2, r[1].displayName = "Knife", r[1].owned = true, r[1].stars = 1, r[1].isGun = false, r[1].isKnife = true;
  r[2].id = 3, r[2].displayName = "Frag Grenade", r[2].isGun = false, r[2].isGrenade = true;
  // The order is fire rate, ammunition, damage: the upgrade test, with four stars, expects 0.01
  // off the fire rate, 30 more rounds and 5 more damage.
  r[3].id = 4, r[3].displayName = "Rifle", r[3].bulletNum = 180, r[3].updateAddPro = {0.01f, 30.f, 5.f};
  r[4].id = 5, r[4].displayName = "Shotgun", r[4].bulletNum = 40;
  return r;
}

// GoogleTest constructs a new fixture for each test, so the world and the pointers below start
// fresh. Statics and singletons outlive it, which is why the constructor sets them again.
class WeaponsTest : public ::testing::Test {
 protected:
  // Must stay declared before w and physics: members are initialised in declaration order, and
  // both are obtained from it.
  testsupport::GameWorld game;  // its fixed step is kDt
  World& w = game.world();
  PhysicsWorld* physics = PhysicsWorld::Get(w);

  GameObject* playerObj = nullptr;
  FPSPlayer* player = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  InputControl* input = nullptr;
  Ironsights* aim = nullptr;
  GameObject* eye = nullptr;
  Camera* camera = nullptr;
  CameraControl* cameraControl = nullptr;
  Animator* cameraAnim = nullptr;
  GameObject* root = nullptr;
  PlayerWeapons* pw = nullptr;
  WeaponManager* manager = nullptr;
  GameObject* zoomButton = nullptr;
  std::vector<GameObject*> objs;
  std::vector<WeaponBehavior*> weapons;
  // 4800 frames at 48 kHz make a clip of 0.1 s.
  std::shared_ptr<AudioClip> switchClip = AudioClip::Create("switch", 4800, 1, 48000);
  // The roster hands out pointers into this vector, and a push_back may move its elements, so add
  // characters before Build.
  std::vector<CharacterItem> characters{CharacterItem{}};  // index 0: no bonuses

  WeaponsTest() {
    // Static, so without this a value set by one test, such as the -100 in the level clock test,
    // would carry over into the next.
    WeaponBehavior::levelLoadTime = 0;
    // An index outside the vector yields null instead of reading past its end.
    roster.character = [this](int i) -> const CharacterItem* {
      return i >= 0 && i < static_cast<int>(characters.size()) ? &characters[static_cast<size_t>(i)] : nullptr;
    };
    ArchiveData& a = ArchiveData::GetInstance();
    a.SetFirstWeaponIndex(kPistol);
    a.SetFirstCharacterIndex(0);
    // Two grenades in the store make the grenade owned from the start; a test that wants none sets
    // 0 before building.
    a.SetGrenadeNum(2);
    a.SetSoundIsOn(true);
  }
  testsupport::FakeRoster roster{&w};
  testsupport::FakePickedGrenades pickedGrenades{&w};

  // Builds everything; PlayerWeapons starts with the first Step. `records`
  // changes the catalogue before that.
  void Build(const std::function<void(std::vector<WeaponItem>&)>& records = nullptr) {
    GameObject* floor = w.CreateObject("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0 and the player starts 0.05
    // above it.
    floor->transform()->SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vec3(60, 1, 60);

    w.BeginConstruction();
    GameObject* m = w.CreateObject("WeaponManager");
    manager = m->AddComponent<WeaponManager>();
    zoomButton = w.CreateObject("ZoomButton");
    zoomButton->tag = "Zoom";

    playerObj = w.CreateObject("Player");
    playerObj->tag = "Player";
    playerObj->layer = 11;
    playerObj->transform()->SetPosition(Vec3(0, 0.05f, 0));
    playerObj->AddComponent<Rigidbody>();
    playerObj->AddComponent<CapsuleCollider>();
    input = playerObj->AddComponent<InputControl>();
    input->useDesktopInput = false;
    player = playerObj->AddComponent<FPSPlayer>();
    walker = playerObj->AddComponent<FPSRigidBodyWalker>();
    aim = playerObj->AddComponent<Ironsights>();

    eye = w.CreateObject("Eye", playerObj);
    eye->tag = "MainCamera";
    eye->transform()->localPosition = Vec3(0, 1.6f, 0);
    camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 65;
    cameraControl = eye->AddComponent<CameraControl>();
    cameraAnim = eye->AddComponent<Animator>();
    cameraAnim->SetController(RecorderController());
    walker->cameraObj = Ref<Transform>(eye->transform());

    root = w.CreateObject("Weapons", playerObj);
    // The pause test uses the second source, so at least two are needed. With playOnAwake off,
    // none of them sounds merely because the object woke.
    for (int i = 0; i < 3; ++i) root->AddComponent<AudioSource>()->playOnAwake = false;
    pw = root->AddComponent<PlayerWeapons>();
    pw->changesnd = switchClip;
    GameObject* pivot = w.CreateObject("Pivot", root);
    pivot->AddComponent<WeaponPivot>();

    const char* names[] = {"Hands", "Pistol", "Knife", "Grenade", "Rifle", "Shotgun"};
    // The loop index becomes the slot in all three lists, and the first draw test expects
    // weaponNumber to equal it.
    for (int i = 0; i < 6; ++i) {
      GameObject* o = w.CreateObject(names[i], pivot);
      o->transform()->localPosition = Vec3(0, 0.0127f, 0);
      WeaponBehavior* b = o->AddComponent<WeaponBehavior>();
      o->AddComponent<Animator>()->SetController(RecorderController());
      objs.push_back(o);
      weapons.push_back(b);
      pw->weaponOrder.emplace_back(o);
    }
    weapons[kHands]->unarmed = true;
    weapons[kHands]->canZoom = false;
    WeaponBehavior& pistol = *weapons[kPistol];
    pistol.semiAuto = true, pistol.bulletsPerClip = 12, pistol.bulletsToReload = 12, pistol.bulletsLeft = 12;
    pistol.canZoom = false;
    WeaponBehavior& knife = *weapons[kKnife];
    // The single round has to survive a refresh, since the knife's record sets no ammunition of
    // its own.
    knife.meleeSwingDelay = 0.25f, knife.doReload = false, knife.nonReloadWeapon = true, knife.ammo = 1;
    knife.canZoom = false;
    WeaponBehavior& grenade = *weapons[kGrenade];
    grenade.fireOnRelease = true, grenade.doReload = false, grenade.cycleSelect = false;
    grenade.pullTime = 0.3f, grenade.releaseTime = 0.3f, grenade.fireRate = 0.1f, grenade.canZoom = false;
    grenade.bulletsPerClip = 0, grenade.bulletsToReload = 0;
    WeaponBehavior& rifle = *weapons[kRifle];
    // The only weapon here with canZoom set to true, so the zoom tests compare it with the pistol.
    rifle.bulletsPerClip = 30, rifle.bulletsToReload = 30, rifle.bulletsLeft = 30, rifle.canZoom = true;
    rifle.zoomFOV = 40;
    WeaponBehavior& shotgun = *weapons[kShotgun];
    // verticalWeapon selects the deeper dip: the switch tests expect -1.2 here and -0.4 for the
    // rifle.
    shotgun.bulletsPerClip = 8, shotgun.bulletsToReload = 1, shotgun.bulletsLeft = 8, shotgun.verticalWeapon = true;
    shotgun.canZoom = false;
    // The same object is also in weaponOrder, and grenadeWeapon is expected to end up as its index
    // there, 3.
    pw->grenadeOrder.emplace_back(objs[kGrenade]);
    w.EndConstruction();

    // The manager read the shipped catalogue when it woke; the tests use their own.
    manager->weapons = Records();
    // Runs after the defaults are in place, so a callback only has to change the fields its test
    // cares about. An empty function is skipped.
    if (records) records(manager->weapons);
  }

  void Run(float seconds) {
    // Rounded rather than truncated, because the float quotient can land just under a whole number
    // and would lose a step.
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) w.Step(kDt);
  }
  // Steps until pred holds (true) or the time is up (false).
  template <class P>
  bool RunUntil(float seconds, P pred) {
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) {
      // The step comes before the check, so a condition that already holds still costs one step.
      w.Step(kDt);
      if (pred()) return true;
    }
    return false;
  }
  // Builds, starts and lets the level settle past its 2 s grace.
  void BuildSettled(const std::function<void(std::vector<WeaponItem>&)>& records = nullptr) {
    Build(records);
    Run(2.1f);
  }

  // The states an animator entered, in order, over the frames run through these.
  struct Recorder {
    // Holds no "Idle" entries and no two equal neighbours. An animator that was sampled only while
    // idle has an empty list.
    std::map<const Animator*, std::vector<std::string>> seen;
    void Sample(const std::vector<Animator*>& animators) {
      for (const Animator* a : animators) {
        // A weapon that is put away is inactive, so its animator adds nothing.
        if (!a->isActiveAndEnabled()) continue;
        std::string s = a->GetCurrentAnimatorStateInfo().name;
        auto& v = seen[a];
        // Idle is not stored, so the same state entered twice with only Idle between counts once:
        // Switch, Idle, Switch leaves a single Switch.
        if (s != "Idle" && (v.empty() || v.back() != s)) v.push_back(s);
      }
    }
    bool Saw(const Animator* a, const std::string& state) const {
      auto it = seen.find(a);
      // An animator that was never sampled counts as not having entered the state, so a negative
      // check also passes for a weapon that stayed inactive.
      if (it == seen.end()) return false;
      for (const auto& s : it->second)
        if (s == state) return true;
      return false;
    }
  };
  // Keeps collecting across calls to RunRecording. Assign a new Recorder to forget the states seen
  // so far; steps made by Run and RunUntil are not sampled.
  Recorder rec;
  std::vector<Animator*> Animators() {
    std::vector<Animator*> v{cameraAnim};
    for (GameObject* o : objs) v.push_back(o->GetComponent<Animator>());
    return v;
  }
  void RunRecording(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i) {
      w.Step(kDt);
      rec.Sample(Animators());
    }
  }
  Animator* AnimOf(int slot) { return objs[static_cast<size_t>(slot)]->GetComponent<Animator>(); }

  // Which weapon objects are active.
  std::vector<int> ActiveSlots() const {
    std::vector<int> v;
    for (size_t i = 0; i < objs.size(); ++i)
      if (objs[i]->activeSelf()) v.push_back(static_cast<int>(i));
    return v;
  }
  // Looks for a voice, not for loudness, so a switch sound played at volume 0 still counts.
  bool SwitchSoundPlayed() const { return pw->aSource && pw->aSource->mainVoice().has_value(); }
};

}  // namespace pw_test
