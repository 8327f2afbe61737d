/*
 * Takes a bot from spawn protection through damage to a single death. Shots arrive at a BotHitBox,
 * which scales them for its limb and calls Damage on the shared BotHealth; other damage enters
 * through BotHealth's own TakeDamage. Damage refuses protected and friendly cases, tells the
 * brain, and at zero health credits the player before Die shuts the bot down. Once dead_ is set,
 * later hits are turned away.
 */
#include "game/bots/BotHealth.h"

#include "game/combat/PickupDrop.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotQueries.h"
#include "game/bots/BotTarget.h"
#include "game/combat/CharacterDamage.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/MatchState.h"

namespace outbreak {

namespace {
constexpr float kHurtShowTime = 1.5f;

void PlayFlat(const std::shared_ptr<eng::AudioClip>& clip, const eng::Vec3& at) { PlayCombatClip(clip, at, false); }
}  // namespace

void BotHealth::Awake() {
  brain_ = GetComponent<BotBrain>();
  target_ = GetComponent<BotTarget>();
  // The negated comparison also replaces a NaN maximum. A template health of 150 lifts the default
  // maximum of 100 to 150; a NaN or infinite health is copied here and then caught by the next
  // check.
  if (!(maxHealth >= health)) maxHealth = health;
  if (!std::isfinite(health) || health <= 0) {
    eng::Log::Warning(eng::Str("BotHealth on ", gameObject()->name, ": health ", health, " is not usable; using 100"));
    health = maxHealth = 100.f;
  }
}

void BotHealth::OnEnable() {
  KillState = false;
  // In a bot match every spawn is protected for a while; elsewhere (a test
  // yard) the bot can be hurt at once.
  if (Query<IBotMatch>(world())) {
    isGodMode = true;
    if (godEffect) godEffect->SetActive(true);
    Invoke("CloseGodMode", godModeTime, [this] {
      isGodMode = false;
      if (godEffect) godEffect->SetActive(false);
    });
  } else {
    isGodMode = false;
    if (godEffect) godEffect->SetActive(false);
  }
}

void BotHealth::OnDisable() {
  CancelInvoke("CloseGodMode");
  CancelInvoke("HurtOff");
}

// The bonus raises current health and then makes that the maximum: 100 plus 50 gives 150 of 150.
// On a wounded bot the reduced total would become the maximum.
void BotHealth::UpdateAddHP(float add) {
  if (!std::isfinite(add)) return;
  health += add;
  maxHealth = health;
}

int BotHealth::participantId() const { return target_ ? target_->participantId : -1; }
int BotHealth::teamId() const { return target_ ? target_->myTeamID : 0; }

// In a team match of 10, ids 0 to 4 are team 1, so a team 1 bot refuses the player's attack (id 0)
// but takes one from id 7.
bool BotHealth::IsFriendlyTo(int attackerId) const {
  return IsFriendlyAttack(Query<IBotMatch>(world()), teamId(), participantId(), attackerId);
}

void BotHealth::Damage(float damage, int attackerId, KillType killType, bool isHeadShot) {
  if (dead_ || !isActiveAndEnabled()) return;
  if (!std::isfinite(damage) || damage <= 0) return;
  if (isGodMode) return;
  if (IsFriendlyTo(attackerId)) return;
  // Reached only after the protection and friendly checks, so a refused attack does not become a
  // threat to the brain.
  if (brain_) brain_->NoticeAttacker(attackerId);
  health -= damage;
  if (attackerId == 0) {
    isGetHurt = true;
    // Restarts the 1.5 seconds on each player hit; otherwise an earlier hit's timer would clear
    // the flag too soon.
    CancelInvoke("HurtOff");
    Invoke("HurtOff", kHurtShowTime, [this] { isGetHurt = false; });
  }
  if (health > 0) return;
  health = 0;
  // Credit goes to the player alone, though KillState is set whoever killed. Health 20 minus 35
  // has already been raised from -15 to 0.
  if (attackerId == 0 && !KillState) Credit(isHeadShot, killType);
  KillState = true;
  Die(attackerId, killType);
}

void BotHealth::Credit(bool isHeadShot, KillType killType) {
  const eng::Vec3 at = transform()->position();
  // A head hit with the Grenda kill type is handled as an ordinary kill.
  if (isHeadShot && killType != KillType::Grenda) {
    PlayFlat(headShot, at);
    Events().TriggerEvent(EventStringEnum::OnHeadKill);
  } else {
    Events().TriggerEvent(EventStringEnum::OnBotKilledByPlayer);
    const IKillStreak* streak = Query<IKillStreak>(world());
    // No streak source reads as 0, so that case, like a streak of 4 or more, plays the plain
    // killShot clip.
    switch (streak ? streak->KillStreak() : 0) {
      case 1: PlayFlat(firstBlood, at); break;
      case 2: PlayFlat(doubleKill, at); break;
      case 3: PlayFlat(tribleKill, at); break;
      default: PlayFlat(killShot, at); break;
    }
  }
  Drop();
}

void BotHealth::Drop() {
  // Both templates must be loaded, since either may be drawn; with one missing nothing drops.
  if (!gunItem || !giftItem) return;
  const eng::TemplatePtr& item = eng::Random::Range(0, 100) > 50 ? gunItem : giftItem;
  const eng::Vec3 at = transform()->position() + eng::Vec3(0, 0.3f, 0);
  eng::GameObject* g = eng::Resources::Instantiate(*world(), item, nullptr, at);
  if (!g) {
    eng::Log::Warning(eng::Str("BotHealth: the drop ", item->path(), " could not be made."));
    return;
  }
  g->transform()->SetRotation(eng::Quat(glm::radians(gunItemRotation)));
  lastDrop_ = g;
  // Only the first pickup component gets the lifetime; a stay time of zero or less sets none here.
  if (gunStayTime > 0)
    for (IPickupDrop* life : g->GetComponents<IPickupDrop>()) {
      life->DestroyWeapon(gunStayTime);
      break;
    }
}

void BotHealth::Die(int attackerId, KillType killType) {
  dead_ = true;
  if (brain_) brain_->OnDeath();
  // Disabling the target takes the bot out of BotRegistry, so Find no longer returns it while the
  // body remains.
  if (target_) target_->SetEnabled(false);
  if (godEffect) godEffect->SetActive(false);
  SetEnabled(false);
  if (isFirstDeath) {
    isFirstDeath = false;
    Events().TriggerEvent(EventStringEnum::OnParticipantDeath, participantId(), attackerId, static_cast<int>(killType));
  }
  world()->Destroy(gameObject(), removeDelay);
}

DamageResult BotHealth::TakeDamage(const DamageInfo& info) {
  // Shots come through the hit boxes.
  if (info.source == DamageSource::Shot) return {};
  if (dead_ || !isActiveAndEnabled()) return {};
  const int attacker = info.byPlayer ? 0 : info.attackerId;
  if (IsFriendlyTo(attacker)) return {true, 0, false, false, true};
  Damage(info.amount, attacker, info.killType, false);
  return {true, info.amount};
}

void BotHitBox::Awake() {
  if (!health) health = GetComponentInParent<BotHealth>();
}

DamageResult BotHitBox::TakeDamage(const DamageInfo& info) {
  if (info.source != DamageSource::Shot) return {};
  eng::Collider* c = info.hitCollider;
  if (!c || c->gameObject() != gameObject()) return {};
  BotHealth* h = health.get();
  if (!h || h->IsDead() || !h->isActiveAndEnabled()) return {};
  const int attacker = info.byPlayer ? 0 : info.attackerId;
  // A friendly bot shows nothing: no damage, no number, no blood.
  if (h->IsFriendlyTo(attacker)) return {true, 0, false, false, true};
  DamageResult r{true, info.amount};
  // Amount 30 with spread 5 draws from 25 to 35. The result keeps the drawn value; the limb's
  // factor applies only to the health taken, so 30 on a head costs 90.
  if (info.spread > 0) r.amount = eng::Random::Range(info.amount - info.spread, info.amount + info.spread);
  // Every hit of the player's weapons counts as a gun kill, whatever the weapon.
  const KillType kt = info.byPlayer ? KillType::ShotGun : info.killType;
  h->Damage(r.amount * damageMultiplyer, attacker, kt, isHead());
  r.hitMarker = info.byPlayer;
  r.enemyHit = info.byPlayer;
  // Read after Damage, and dead bots were turned away above, so only the fatal hit reports a kill.
  r.killed = h->IsDead();
  r.headHit = isHead();
  r.damageNumbers = info.byPlayer;
  return r;
}

namespace {
std::shared_ptr<eng::AudioClip> HealthClip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

namespace {
eng::TemplatePtr DropTemplate(const std::string& path) {
  if (path.empty()) return nullptr;
  eng::TemplatePtr t = eng::Resources::LoadTemplate(path);
  if (!t) eng::Log::Error(eng::Str("Bot drop template ", path, " could not be loaded; no drop."));
  return t;
}
}  // namespace

// maxHealth is not registered, so Awake works it out from health. Sound and drop paths are loaded
// as they are set, and an empty path leaves that entry null.
void BotHealth::Reflect(eng::ComponentRegistry& r) {
  using H = BotHealth;
  r.Register<H>("BotHealth")
      .Field("health", &H::health)
      .Field("godModeTime", &H::godModeTime)
      .Field("godEffect", &H::godEffect)
      .Property<std::string>("headShot", [](H& h, std::string p) { h.headShot = HealthClip(p); })
      .Property<std::string>("killShot", [](H& h, std::string p) { h.killShot = HealthClip(p); })
      .Property<std::string>("firstBlood", [](H& h, std::string p) { h.firstBlood = HealthClip(p); })
      .Property<std::string>("doubleKill", [](H& h, std::string p) { h.doubleKill = HealthClip(p); })
      .Property<std::string>("tribleKill", [](H& h, std::string p) { h.tribleKill = HealthClip(p); })
      .Property<std::string>("gunItem", [](H& h, std::string p) { h.gunItem = DropTemplate(p); })
      .Property<std::string>("giftItem", [](H& h, std::string p) { h.giftItem = DropTemplate(p); })
      .Field("gunItemRotation", &H::gunItemRotation)
      .Field("gunStayTime", &H::gunStayTime)
      .Field("removeDelay", &H::removeDelay);
}

void BotHitBox::Reflect(eng::ComponentRegistry& r) {
  r.Register<BotHitBox>("BotHitBox")
      .Field("damageMultiplyer", &BotHitBox::damageMultiplyer)
      .Field("health", &BotHitBox::health);
}

}  // namespace outbreak
