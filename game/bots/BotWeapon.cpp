/*
 * Runs a bot's gun on two countdowns and a bullet count that Fire spends and Update restores.
 * Awake has to come first, since it copies the catalogue record and turns zero settings into a
 * real damage and rate. Fire asks Ready, pays for the shot, then casts a ray and hands a
 * DamageInfo to what it struck, with separate rules for the player and for other objects. The
 * match is looked up through Query at each use, and a world without one still lets the gun fire.
 */
#include "game/bots/BotWeapon.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include <map>
#include <optional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Content.h"
#include "engine/time/Time.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotQueries.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/MatchState.h"
#include "game/data/WeaponManager.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/effects/ImpactEffects.h"

namespace outbreak {

namespace {
constexpr int kPlayerLayer = 11;
// Scenery, the player's body and the characters' limbs.
constexpr int kBulletMask =
    (1 << kDamageDefaultLayer) | (1 << kDamageBreakableLayer) | (1 << kPlayerLayer) | (1 << kDamageCharacterLayer);

// A world without a match state counts as in play, so the gun also works in a bare scene.
bool InPlay(const eng::World* w) {
  const IMatchState* m = Query<IMatchState>(w);
  return !m || m->CurState() == GameStatu::INGAME;
}
}  // namespace

const WeaponItem* BotWeapon::CatalogueRecord(int id) {
  // The scene's weapon manager holds the catalogue; without one (a test yard)
  // the file is read once per content root.
  if (WeaponManager* wm = WeaponManager::Instance) {
    for (const WeaponItem& w : wm->weapons)
      if (w.id == id) return &w;
    // A filled manager has the last word: an id it lacks is missing, and the file is consulted
    // just when there is no manager or its list is empty.
    if (!wm->weapons.empty()) return nullptr;
  }
  // An empty result is kept too, so a file that gave no catalogue is not read again for the next
  // weapon. Returned pointers reach into this static map, whose entries stay in place when others
  // are added.
  static std::map<std::string, std::optional<std::vector<WeaponItem>>> read;
  const std::string file = eng::Content::ResolveFile(WeaponManager::kCatalogueFile);
  auto it = read.find(file);
  if (it == read.end()) it = read.emplace(file, WeaponManager::ReadCatalogue(file)).first;
  if (!it->second) return nullptr;
  for (const WeaponItem& w : *it->second)
    if (w.id == id) return &w;
  return nullptr;
}

void BotWeapon::Awake() {
  if (const WeaponItem* rec = CatalogueRecord(weaponId)) {
    currentWeapon = *rec;
  } else {
    eng::Log::Warning(eng::Str("BotWeapon on ", gameObject()->name, ": no weapon record ", weaponId,
                               "; it fires 20 damage every 0.12 s."));
    currentWeapon.id = weaponId;
    currentWeapon.displayName = "Rifle";
    currentWeapon.power = 20;
    currentWeapon.fireRate = 0.12f;
  }
  // Values above zero set on the component win over the record. A clip holds at least one bullet,
  // because with none Ready would stay false and no shot could ever start a reload.
  if (damage <= 0) damage = static_cast<float>(currentWeapon.power);
  if (fireRate <= 0) fireRate = currentWeapon.fireRate > 0 ? currentWeapon.fireRate : 0.12f;
  if (clipSize < 1) clipSize = 1;
  bullets_ = clipSize;
  if (muzzle) muzzle->SetActive(false);
}

void BotWeapon::OnDisable() {
  if (muzzle) muzzle->SetActive(false);
}

void BotWeapon::Update() {
  const float dt = eng::Time::deltaTime();
  if (cooldown_ > 0) cooldown_ -= dt;
  // The clip is refilled in one go when the time is up. At the default 2.2 s the gun is silent
  // that long after its last bullet, while a shorter cooldown runs out unnoticed.
  if (reloadLeft_ > 0) {
    reloadLeft_ -= dt;
    if (reloadLeft_ <= 0) {
      reloadLeft_ = 0;
      bullets_ = clipSize;
    }
  }
}

bool BotWeapon::Ready() const { return cooldown_ <= 0 && reloadLeft_ <= 0 && bullets_ > 0 && InPlay(world()); }

eng::Vec3 BotWeapon::origin() const {
  return muzzle ? muzzle->transform()->position() : transform()->position() + eng::Vec3(0, 1.4f, 0);
}

bool BotWeapon::Fire(const eng::Vec3& direction) {
  if (!isActiveAndEnabled() || !Ready()) return false;
  const float len = glm::length(direction);
  // Written as a negated test so that a NaN length is refused as well, before a bullet or the
  // cooldown is spent.
  if (!(len > 1e-5f)) return false;
  const eng::Vec3 dir = direction / len;
  cooldown_ = fireRate;
  --bullets_;
  ++shotsFired;
  if (bullets_ <= 0) reloadLeft_ = reloadTime;
  const eng::Vec3 from = origin();
  if (shotSound) eng::AudioSource::PlayClipAtPoint(shotSound, from, 0.6f);
  if (muzzle) {
    muzzle->SetActive(true);
    // The muzzle is tested again inside the callback because it may be gone by the time the flash
    // ends.
    Invoke("HideFlash", flashTime, [this] {
      if (muzzle) muzzle->SetActive(false);
    });
  }

  // The bullet: the first thing along the line that is not the shooter.
  eng::RaycastHit hit;
  bool struck = false;
  // The first hit outside the shooter's own hierarchy wins, so this relies on the hits coming
  // nearest first.
  for (const eng::RaycastHit& h :
       eng::Physics::RaycastAll(from, dir, range, kBulletMask, eng::QueryTriggerInteraction::Ignore)) {
    eng::GameObject* g = h.collider ? h.collider->gameObject() : nullptr;
    if (!g || g->transform()->IsChildOf(transform())) continue;
    hit = h;
    struck = true;
    break;
  }
  const float shown = struck ? hit.distance : range;
  if (ImpactEffects* fx = ImpactEffects::instance.get()) {
    fx->Tracer(dir, from, shown, 0, false);
    // Scenery gets its mark here. Characters get theirs further down, once the damage is known to
    // have counted, and the player gets none.
    if (struck && hit.collider && hit.collider->layer() != kDamageCharacterLayer &&
        hit.collider->layer() != kPlayerLayer)
      fx->Impact(hit.collider, hit.point, true, false, hit.normal);
  }
  if (!struck) return true;

  eng::GameObject* g = hit.collider->gameObject();
  const IBotMatch* match = Query<IBotMatch>(world());
  if (g->layer == kPlayerLayer) {
    // The player: never by its own team, scaled by the level.
    if (match && match->IsTeamMatch() && TeamOfParticipant(targetId, match->ParticipantCount()) == 1) return true;
    const int level = match ? match->BulletLevel() : 10;
    DamageInfo info;
    info.amount = ScaleBulletDamage(damage, level);
    info.point = hit.point;
    info.direction = dir;
    info.attackerPosition = from;
    info.attacker = gameObject();
    info.attackerId = targetId;
    info.killType = killType;
    info.source = DamageSource::Strike;  // the player's body takes bullets as it takes blows
    if (Damage(g, info).taken) {
      ++shotsHit;
      if (match) Events().TriggerEvent<eng::Transform*, bool>(EventStringEnum::OnDamageEffect, transform(), true);
    }
    return true;
  }
  DamageInfo shot;
  shot.amount = damage;
  shot.point = hit.point;
  shot.direction = dir;
  shot.attackerPosition = from;
  shot.attacker = gameObject();
  shot.attackerId = targetId;
  shot.killType = killType;
  shot.source = DamageSource::Shot;
  // CharacterDamage::TakeDamage refuses a Shot that names no collider, so this must be filled in.
  shot.hitCollider = hit.collider;
  const DamageResult r = Damage(g, shot);
  // A refused or zero hit leaves the counter and the impact out, yet the method still returns
  // true: its result means fired, not hit.
  if (r.taken && r.amount > 0 && !r.noImpact) {
    ++shotsHit;
    if (ImpactEffects* fx = ImpactEffects::instance.get()) fx->Impact(hit.collider, hit.point, true, false, hit.normal);
  }
  return true;
}

namespace {
std::shared_ptr<eng::AudioClip> WeaponClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void BotWeapon::Reflect(eng::ComponentRegistry& r) {
  r.Enum<KillType>("KillType", {{"Melee", KillType::Melee},
                                {"ShotGun", KillType::ShotGun},
                                {"Grenda", KillType::Grenda},
                                {"Sniper", KillType::Sniper},
                                {"M4Super", KillType::M4Super}});
  using W = BotWeapon;
  r.Register<W>("BotWeapon")
      .Field("targetId", &W::targetId)
      .Field("killType", &W::killType)
      .Field("weaponId", &W::weaponId)
      .Field("damage", &W::damage)
      .Field("fireRate", &W::fireRate)
      .Field("clipSize", &W::clipSize)
      .Field("reloadTime", &W::reloadTime)
      .Field("range", &W::range)
      .Field("muzzle", &W::muzzle)
      .Field("flashTime", &W::flashTime)
      .Property<std::string>("shotSound", [](W& w, std::string p) { w.shotSound = WeaponClip(p); });
}

}  // namespace outbreak
