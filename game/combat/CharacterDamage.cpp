/*
 * Takes a character from its first wound to a body lying still. TakeDamage sorts hits into shots
 * and the rest, and both end in the long ApplyDamage, which stores the direction and origin of the
 * hit for the death code to read later. At zero health the number of limb rigidbodies decides:
 * under two, Die swaps in a corpse template; otherwise RagDollDie shuts the AI down and sets flags
 * or starts routines. Update then does the frame work, first RagdollSwitch to release the limbs,
 * then SettleBody to freeze them.
 */
#include "game/combat/CharacterDamage.h"
#include "game/combat/PickupDrop.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/combat/ZombieExplosion.h"
#include "game/core/GameUtility.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/Corpse.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/NPCSpawner.h"
#include "game/fps/ai/RemoveBody.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TaskTypes.h"
#include "game/core/MatchState.h"
#include "game/core/Queries.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "game/combat/CharacterHealthBars.h"

namespace outbreak {

// Without a clip or a current world nothing is made, so callers may pass an unset sound. The
// temporary object is destroyed after the clip's length, or after 0.05 s for a shorter clip.
void PlayCombatClip(const std::shared_ptr<eng::AudioClip>& clip, const eng::Vec3& at, bool spatial) {
  eng::World* w = eng::World::current();
  if (!clip || !w) return;
  eng::GameObject* g = w->CreateObject("One shot audio");
  g->transform()->SetPosition(at);
  auto* src = g->AddComponent<eng::AudioSource>();
  src->playOnAwake = false;
  src->clip = clip;
  src->volume = 1;
  src->pitch = 1;
  src->spatialBlend = spatial ? 1.f : 0.f;
  src->minDistance = 1;
  src->maxDistance = 500;
  src->Play();
  w->Destroy(g, std::max(clip->length(), 0.05f));
}

namespace {

std::vector<eng::Collider*> CollidersOf(eng::GameObject* g) {
  return g ? g->GetComponentsInChildren<eng::Collider>(true) : std::vector<eng::Collider*>{};
}

void IgnoreAll(const std::vector<eng::Collider*>& a, const std::vector<eng::Collider*>& b) {
  for (eng::Collider* x : a)
    for (eng::Collider* y : b) eng::Physics::IgnoreCollision(x, y, true);
}

// The unit vector from below the attacker to `to`: blasts lift the body.
eng::Vec3 BlastDir(const eng::Vec3& attackerPos, const eng::Vec3& to) {
  // Starting 2.5 below the attacker gives the push its lift. For an attacker at the origin and a
  // body at (3, 0, 0) the difference is (3, 2.5, 0), which gives about (0.77, 0.64, 0). A body
  // exactly at the lowered point has no direction and is sent straight up.
  eng::Vec3 d = to - (attackerPos + eng::Vec3(0, -2.5f, 0));
  float len = glm::length(d);
  return len > 1e-5f ? d / len : eng::Vec3(0, 1, 0);
}

}  // namespace

void CharacterDamage::Awake() { CharacterHealthBars::Find(*this); }

void CharacterDamage::OnEnable() {
  myTransform = transform();
  if (!RemoveBodyComponent) RemoveBodyComponent = GetComponent<RemoveBody>();
  // The removal component is held off while the character lives; the death code switches it on
  // again.
  if (RemoveBodyComponent && removeBody) RemoveBodyComponent->SetEnabled(false);
  if (!AIComponent) AIComponent = GetComponent<AI>();
  // Full health is whatever hitPoints holds at this moment, so health set from a template has to
  // be in place before the component is enabled.
  initialHitPoints = hitPoints;
  bodies.clear();
  // Inactive limbs are included and the root's own rigidbody is left out. The size of this list
  // later chooses between ragdoll and corpse replacement, so adding or removing a limb body can
  // change how the character dies.
  for (eng::Rigidbody* rb : gameObject()->GetComponentsInChildren<eng::Rigidbody>(true))
    if (rb->gameObject() != gameObject()) bodies.emplace_back(rb);
  if (!animatorMain)
    for (eng::Transform* ch : transform()->children())
      if (auto* a = ch->gameObject()->GetComponentInChildren<eng::Animator>(true)) {
        animatorMain = a;
        break;
      }
}

void CharacterDamage::ApplyDamage(float damage, int attackerId, eng::GameObject* attacker, bool isMelee, KillType) {
  // This form passes no direction and does not count as a player hit, so it cannot start bullet
  // time. With no attacker the hit is placed at the body itself, and a blast then pushes straight
  // up.
  bool explosion = attackerId == -1 && !isMelee;
  eng::Vec3 pos = attacker ? attacker->transform()->position() : transform()->position();
  ApplyDamage(damage, eng::Vec3(0), pos, attacker, false, explosion, nullptr, 0);
}

void CharacterDamage::ApplyDamage(float damage, const eng::Vec3& attackDir, const eng::Vec3& attackerPos,
                                  eng::GameObject* attacker, bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody,
                                  float bodyForce) {
  // Health at zero ends the call, so death runs once, even if an onDie callback deals damage to
  // the same body again.
  if (hitPoints <= 0) return;
  AI* ai = AIComponent.get();
  int faction = ai ? ai->factionNum : 0;
  // Runs until the AI has been turned on a rival, and not while it hunts the player. An attacker
  // without an AI ends the call before health is touched; one of another faction becomes the
  // target; one of the same faction changes no target, but its damage still goes on below.
  if (ai && !ai->damaged && !ai->huntPlayer && attacker && !isExplosion) {
    if (!isPlayer) {
      AI* other = attacker->GetComponent<AI>();
      if (!other) return;
      if (other->factionNum != faction) {
        ai->target = attacker;
        ai->TargetAIComponent = other;
        ai->targetEyeHeight = other->eyeHeight;
        ai->damaged = true;
      }
    } else if (faction == 1) {
      return;
    }
  }
  // Explosions spare faction 1. A body without an AI counts as faction 0 and is hurt.
  if (isExplosion && faction == 1) return;

  // Health stops at exactly zero: 20 points hit for 30 leave 0, not -10. A survivor is marked hurt
  // for 1.5 s, and cancelling the pending call makes each new hit start that time afresh.
  if (hitPoints - damage > 0) {
    hitPoints -= damage;
    isGetHurt = true;
    CancelInvoke("IsHurtChange");
    Invoke("IsHurtChange", 1.5f, [this] { IsHurtChange(); });
  } else {
    hitPoints = 0;
  }
  // Kept in members because ApplyForce and LetBodyFall read them after this call has returned.
  // They must be set before the death branch, since Die reads them at once.
  attackDir2 = attackDir;
  attackerPos2 = attackerPos;
  explosionCheck = isExplosion;
  if (ai) ai->attackedTime = eng::Time::timeAsDouble();

  if (hitPoints <= 0) {
    // The callbacks run with health already zero but before the body is changed. They must not add
    // to onDie, as growing the vector would break this loop.
    for (auto& fn : onDie)
      if (fn) fn();
    if (ai && ai->vocalFx) ai->vocalFx->Stop();
    if (isPlayer && sloMoDeathChance >= eng::Random::value())
      Events().TriggerEvent(EventStringEnum::OnStartBulletTime, sloMoDeathTime);
    // The same limit as in Update, which runs RagdollSwitch for two or more limbs. The two tests
    // have to agree, or a ragdoll death would have nobody to release its limbs.
    if (bodies.size() < 2)
      Die();
    else if (!ragdollActive)
      RagDollDie(hitBody, bodyForce);
    Events().TriggerEvent(EventStringEnum::OnEnemyKilled);
    Events().TriggerEvent(EventStringEnum::OnTaskCount, kTaskKillCount, 1);
    return;
  }
  // The flag holds the trigger and the sound back for 1 s, so rapid fire does not restart the
  // reaction with each bullet.
  if (animatorMain && !isHurtAni) {
    isHurtAni = true;
    Invoke("ResetHurt", 1.f, [this] { ResetHurt(); });
    animatorMain->SetTrigger("Hurt");
    PlayCombatClip(hurtSound, transform()->position());
  }
}

// The raised current health becomes the new full health: 100 of 100 plus 50 gives 150 of 150, and
// the bar stays full.
void CharacterDamage::UpdateAddHP(float hp) {
  hitPoints += hp;
  initialHitPoints = hitPoints;
}

// Runs from 0 upwards, with 30 of 120 giving 25. A full health of zero or less returns 0 and
// avoids the division.
float CharacterDamage::GetNowHpPercent() const {
  if (initialHitPoints <= 0) return 0;
  return std::max(0.f, hitPoints / initialHitPoints * 100.f);
}

// Both ways of dying call this first, so the registry and the spawner let go of the AI before the
// body is altered.
void CharacterDamage::Unregister() {
  AI* ai = AIComponent.get();
  if (!ai) return;
  if (NPCRegistry::instance) NPCRegistry::instance->Unregister(ai);
  if (ai->spawned && ai->spawner) ai->spawner->UnregisterSpawn(ai);
}

void CharacterDamage::RagDollDie(eng::Rigidbody* hitBody, float bodyForce) {
  PlayCombatClip(dieSound, transform()->position());
  Unregister();
  AI* ai = AIComponent.get();
  bool blast = ai && ai->needBlast;
  // Setting ragdollActive here just requests the ragdoll; RagdollSwitch sees it in Update and does
  // the physical part. A blast death leaves the flag and the animator alone, because DieExplosion
  // still plays an animation.
  if (!blast) {
    if (ai && ai->animator) ai->animator->SetEnabled(false);
    ragdollActive = true;
  }
  if (ai) {
    if (NPCAttack* atk = ai->attackComponent.get()) {
      if (atk->muzzleFlash) atk->muzzleFlash->SetActive(false);
      atk->SetEnabled(false);
    }
    ai->StopAllRoutines();
    if (ai->agent) ai->agent->SetEnabled(false);
    ai->SetEnabled(false);
  }
  if (blast) {
    // It slumps while it swells; its animation state stays as it was (no ragdoll switch).
    ragdollState = true;
    StartRoutine(Slump(), "Slump");
    StartRoutine(DieExplosion(), "DieExplosion");
    return;
  }
  // Passed as a Ref, since the routine waits before using the body and has to test whether it
  // still exists.
  StartRoutine(ApplyForce(eng::Ref<eng::Rigidbody>(hitBody), bodyForce), "ApplyForce");
  if (RemoveBodyComponent) {
    if (removeBody) {
      RemoveBodyComponent->bodyStayTime = bodyStayTime;
      RemoveBodyComponent->SetEnabled(true);
    } else {
      RemoveBodyComponent->SetEnabled(false);
    }
  }
}

eng::Routine CharacterDamage::ApplyForce(eng::Ref<eng::Rigidbody> body, float) {
  // A force does nothing to a kinematic body, so the push depends on RagdollSwitch having released
  // the limbs by the end of this wait. In a blast each limb draws its own strength, which makes
  // them fly apart unevenly.
  co_await eng::Wait(0.02f);
  if (explosionCheck) {
    eng::Vec3 dir = BlastDir(attackerPos2, transform()->position());
    for (auto& b : bodies)
      if (b) b->AddForce(dir * eng::Random::Range(2.5f, 4.5f), eng::ForceMode::Impulse);
  } else if (body) {
    body->AddForce(attackForce * attackDir2, eng::ForceMode::Impulse);
  }
}

eng::Routine CharacterDamage::Slump() {
  // A frame later, as a ragdoll goes limp: the blast that killed it has pushed what it pushes by then.
  co_await eng::NextFrame();
  for (auto& b : bodies)
    if (b) b->isKinematic = false;
  LetBodyFall();
}

// The removal time is set to the same 1.3 s as the wait, whatever removeBody and bodyStayTime say.
// The ZombieExplosion is looked up after the wait, and without one the death ends with a warning.
eng::Routine CharacterDamage::DieExplosion() {
  if (animatorMain) animatorMain->SetBool("Die", true);
  if (RemoveBodyComponent) {
    RemoveBodyComponent->bodyStayTime = 1.3f;
    RemoveBodyComponent->SetEnabled(true);
  }
  co_await eng::Wait(1.3f);
  if (auto* boom = GetComponent<ZombieExplosion>())
    boom->PlayExplosion();
  else
    eng::Log::Warning(eng::Str("CharacterDamage ", gameObject()->path(), ": needBlast without a ZombieExplosion"));
}

void CharacterDamage::Die() {
  PlayCombatClip(dieSound, transform()->position());
  Unregister();
  if (AI* ai = AIComponent.get()) {
    if (ai->agent) ai->agent->isStopped = true;
    ai->StopAllRoutines();
  }
  // A zombie (no gun to drop) may leave a pickup where it fell.
  if (!gunObj) DropItem(transform()->position());
  // With no replacement named, the body itself stays in the scene with its AI routines stopped.
  if (deadReplacement.empty()) return;
  eng::World* w = world();
  // Stuck arrow projectiles would be released here; the framework has none yet.
  eng::TemplatePtr tpl = eng::Resources::LoadTemplate(deadReplacement);
  eng::GameObject* corpse =
      tpl ? eng::Resources::Instantiate(*w, tpl, nullptr, transform()->position(), transform()->rotation()) : nullptr;
  if (!corpse) {
    eng::Log::Warning(eng::Str("CharacterDamage ", gameObject()->path(), ": corpse \"", deadReplacement,
                               "\" could not be made; the body stays"));
    return;
  }
  dead = corpse;
  // From here the member means the corpse's component, so the timer set up at the end of this
  // method acts on the corpse and not on the body about to be destroyed.
  RemoveBodyComponent = corpse->GetComponent<RemoveBody>();
  CopyTransformsRecurse(transform(), corpse->transform());
  MoveToCorpseLayer(corpse);
  // Without this the new corpse could shove or block the player standing next to it.
  if (AI* ai = AIComponent.get(); ai && ai->playerObj) IgnoreAll(CollidersOf(corpse), CollidersOf(ai->playerObj.get()));

  eng::Vec3 here = transform()->position();
  eng::RaycastHit hit;
  bool pushed = false;
  float dirLen = glm::length(attackDir2);
  // Tries to push the very body the hit went through, by casting a 0.2 wide sphere from the
  // attacker along the hit. A hit without a direction skips the cast and takes the fallback below.
  if (dirLen > 1e-6f && eng::Physics::SphereCast(attackerPos2, 0.2f, attackDir2 / dirLen, hit, 750.f, raymask,
                                                 eng::QueryTriggerInteraction::Ignore)) {
    eng::Rigidbody* rb = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    if (rb && attackDir2.x != 0) {
      rb->AddForce(attackDir2 * 10.f, eng::ForceMode::Impulse);
      pushed = true;
    }
  }
  // The fallback pushes every limb in a blast, each with its own strength. For other hits it
  // pushes the limb named "Chest" away from the attacker, so that name matters in corpse
  // templates.
  if (!pushed) {
    for (eng::Rigidbody* rb : corpse->GetComponentsInChildren<eng::Rigidbody>(true)) {
      if (explosionCheck) {
        rb->AddForce(BlastDir(attackerPos2, here) * eng::Random::Range(4.5f, 7.5f), eng::ForceMode::Impulse);
      } else if (rb->gameObject()->name == "Chest") {
        eng::Vec3 d = here - attackerPos2;
        float len = glm::length(d);
        if (len > 1e-5f) rb->AddForce(d / len * 10.f, eng::ForceMode::Impulse);
      }
    }
  }
  if (RemoveBodyComponent) {
    if (removeBody) {
      RemoveBodyComponent->bodyStayTime = bodyStayTime;
      RemoveBodyComponent->SetEnabled(true);
    } else {
      RemoveBodyComponent->SetEnabled(false);
    }
  }
  eng::Transform* parent = transform()->parent();
  // With notParent set the parent goes too, along with everything else under it. It comes last
  // because the steps above still read this object's transform and stored hit.
  w->Destroy(notParent && parent ? parent->gameObject() : gameObject());
}

// Poses the corpse like the body, matching children by name. The parent is placed before its
// children, since moving it afterwards would drag them along. A corpse child without a namesake
// keeps its own local pose, and among source children sharing a name the first one is used.
void CharacterDamage::CopyTransformsRecurse(eng::Transform* src, eng::Transform* dst) {
  if (!src || !dst) return;
  dst->SetPosition(src->position());
  dst->SetRotation(src->rotation());
  for (eng::Transform* child : dst->children()) {
    for (eng::Transform* s : src->children())
      if (s->gameObject()->name == child->gameObject()->name) {
        CopyTransformsRecurse(s, child);
        break;
      }
  }
}

// The caller must have checked gunObj. The held gun is hidden in any case, even when the draw or
// an empty gunItem means that no pickup appears.
void CharacterDamage::DropGun() {
  gunObj->SetActive(false);
  if (gunItem.empty() || eng::Random::Range(0, 10) < 1) return;
  eng::Transform* gt = gunObj->transform();
  eng::TemplatePtr tpl = eng::Resources::LoadTemplate(gunItem);
  eng::GameObject* g =
      tpl ? eng::Resources::Instantiate(*world(), tpl, nullptr, gt->position(), gt->rotation()) : nullptr;
  if (!g) {
    eng::Log::Warning(
        eng::Str("CharacterDamage ", gameObject()->path(), ": pickup \"", gunItem, "\" could not be made"));
    return;
  }
  gunInst = g;
  // The pickup appears inside the falling body, so their colliders must ignore each other or they
  // would be thrown apart.
  if (AI* ai = AIComponent.get()) IgnoreAll(CollidersOf(ai->gameObject()), CollidersOf(g));
  g->transform()->SetEulerAngles(gunItemRotation);
  eng::Vec3 at = gunClonePosition ? gunClonePosition->transform()->position() : gt->position();
  g->transform()->SetPosition(at + eng::Vec3(0, 0.3f, 0));
  // The pickup removes itself (releasing what stuck to it); a plain object is destroyed on a timer.
  if (gunStayTime > 0) {
    if (auto* drop = g->GetComponent<IPickupDrop>())
      drop->DestroyWeapon(gunStayTime);
    else
      world()->Destroy(g, gunStayTime);
  }
}

void CharacterDamage::DropItem(eng::Vec3 at) {
  if (gunItem.empty() || gunItemChance <= 0) return;
  // Its own draw, from the body and the moment: the match's random sequence (spawns, spread)
  // stays what it was without drops.
  uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4) * 2654435761u ^
               static_cast<uint32_t>(eng::Time::frameCount()) * 40503u;
  // Folds high bits into the low ones, which weigh most in the remainder below. That remainder
  // runs from 0 to 99, so a chance of 30 drops on 0 to 29 and a chance of 100 drops each time.
  h ^= h >> 15;
  if (static_cast<int>(h % 100u) >= gunItemChance) return;
  eng::TemplatePtr tpl = eng::Resources::LoadTemplate(gunItem);
  eng::GameObject* g = tpl ? eng::Resources::Instantiate(*world(), tpl, nullptr, at + eng::Vec3(0, 0.45f, 0)) : nullptr;
  if (!g) {
    eng::Log::Warning(
        eng::Str("CharacterDamage ", gameObject()->path(), ": pickup \"", gunItem, "\" could not be made"));
    return;
  }
  if (gunStayTime > 0) {
    if (auto* drop = g->GetComponent<IPickupDrop>())
      drop->DestroyWeapon(gunStayTime);
    else
      world()->Destroy(g, gunStayTime);
  }
}

// Acts on changes alone. A new character has both flags false, so its first pass makes the limbs
// kinematic and sets ragdollState, the resting state of the living. Death sets ragdollActive, and
// the next pass releases the limbs, drops the gun and clears ragdollState, so it runs once.
// Clearing ragdollActive later would bring the animator and gun back and remove the dropped
// pickup.
void CharacterDamage::RagdollSwitch() {
  AI* ai = AIComponent.get();
  if (ragdollActive && ragdollState) {
    if (ai && ai->animator) ai->animator->SetEnabled(false);
    if (ai && ai->playerObj && ai->playerObj->activeInHierarchy())
      IgnoreAll(CollidersOf(ai->gameObject()), CollidersOf(ai->playerObj.get()));
    for (auto& b : bodies)
      if (b) b->isKinematic = false;
    LetBodyFall();
    if (gunObj) DropGun();
    ragdollState = false;
  } else if (!ragdollActive && !ragdollState) {
    for (auto& b : bodies)
      if (b) b->isKinematic = true;
    if (ai && ai->animator) ai->animator->SetEnabled(true);
    if (gunObj) gunObj->SetActive(true);
    if (gunInst) {
      world()->Destroy(gunInst.get());
      gunInst = nullptr;
    }
    ragdollState = true;
  }
}

void CharacterDamage::LetBodyFall() {
  // Starts the clock that makes Update call SettleBody.
  limpSince_ = eng::Time::timeAsDouble();
  MoveToCorpseLayer(gameObject());
  std::vector<eng::Rigidbody*> limbs;
  for (auto& b : bodies)
    if (b) limbs.push_back(b.get());
  eng::Transform* t = transform();
  // The player's shots carry no direction: the body falls away from where the
  // hit came from, onto its back or its front (a body folds that way; one
  // tipped onto its side props itself up on its arm and hip).
  eng::Vec3 away = FallDirection(attackDir2, attackerPos2, t->position(), -t->forward());
  eng::Vec3 front = FallDirection(t->forward(), eng::Vec3(0), eng::Vec3(0), eng::Vec3(0, 0, 1));
  float along = glm::dot(away, front);
  // Keeps the fall mostly along the body's front or back, with 0.3 of the sideways part. With
  // front (0, 0, 1) and away (0.6, 0, 0.8), along is 0.8 and the sideways rest is (0.6, 0, 0),
  // which gives about (0.18, 0, 0.98), a forward fall turned some 10 degrees.
  eng::Vec3 fall = glm::normalize((along >= 0 ? front : -front) + 0.3f * (away - along * front));
  KnockDown(limbs, t->position(), fall, kFallSpin);
}

void CharacterDamage::SettleBody() {
  const double since = eng::Time::timeAsDouble() - limpSince_;
  if (since < kSettleTime) return;
  // Between 2 and 5 s one loose limb faster than 0.15 keeps the whole body free; from 5 s on it is
  // frozen however it moves. The -1 at the end stops further calls from Update.
  if (since < kSettleMaxTime)
    for (auto& b : bodies)
      if (b && !b->isKinematic && glm::length(b->velocity()) > 0.15f) return;
  for (auto& b : bodies)
    if (b) b->isKinematic = true;
  limpSince_ = -1;
}

void CharacterDamage::Update() {
  if (bodies.size() > 1) RagdollSwitch();
  if (limpSince_ >= 0) SettleBody();

  IMatchState* level = Query<IMatchState>(world());
  // With one enemy left, the chance of 1 makes the player's killing hit start bullet time.
  if (level && level->RemainingEnemies() == 1) sloMoDeathChance = 1;
  CharacterHealthBars::Update(*this, level != nullptr);
}

void CharacterDamage::MarkEnemyHit(DamageResult& r, float hitPointsBefore) const {
  // A partner the shot could not hurt, or a body already dead, shows no marker.
  if (!(hitPoints < hitPointsBefore)) return;
  const AI* ai = AIComponent.get();
  if (ai && ai->factionNum == 1) return;
  r.enemyHit = true;
  r.killed = hitPoints <= 0;
}

DamageResult CharacterDamage::TakeDamage(const DamageInfo& info) {
  if (info.source == DamageSource::Shot) {
    // Only this object's own hit colliders take shots.
    eng::Collider* c = info.hitCollider;
    // The collider must sit on this very object, not on a child, and on the character layer;
    // otherwise an empty result goes back and no health is lost.
    if (!c || c->gameObject() != gameObject() || c->layer() != kDamageCharacterLayer) return {};
    DamageResult r{true, info.amount};
    // An amount of 25 with a spread of 5 draws from 20 to 30, and the drawn value is what the
    // result reports.
    if (info.spread > 0) r.amount = eng::Random::Range(info.amount - info.spread, info.amount + info.spread);
    r.damageNumbers = true;
    const float before = hitPoints;
    ApplyDamage(r.amount, info.direction, info.attackerPosition, info.attacker, info.byPlayer, info.explosion, nullptr,
                0);
    // ApplyDamage may turn a shot down without saying so, while the result still says taken.
    // Comparing health before and after is what tells whether it hurt.
    MarkEnemyHit(r, before);
    return r;
  }
  ApplyDamage(info.amount, info.attackerId, info.attacker, info.isMelee, info.killType);
  return {true, info.amount};
}

namespace {
// A template names a clip by its path; "" for none.
std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void CharacterDamage::Reflect(eng::ComponentRegistry& r) {
  // The strings are the keys templates use, so renaming one breaks the templates that set it.
  // State built up at run time, such as bodies and the ragdoll flags, is left out because OnEnable
  // and Update produce it.
  r.Register<CharacterDamage>("CharacterDamage")
      .Field("IsShowHp", &CharacterDamage::IsShowHp)
      .Field("AIComponent", &CharacterDamage::AIComponent)
      .Field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent)
      .Field("hitPoints", &CharacterDamage::hitPoints)
      .Field("attackForce", &CharacterDamage::attackForce)
      .Field("gunItem", &CharacterDamage::gunItem)
      .Field("gunItemChance", &CharacterDamage::gunItemChance)
      .Field("gunObj", &CharacterDamage::gunObj)
      .Field("gunClonePosition", &CharacterDamage::gunClonePosition)
      .Field("gunItemRotation", &CharacterDamage::gunItemRotation)
      .Field("deadReplacement", &CharacterDamage::deadReplacement)
      .Property<std::string>("dieSound", [](CharacterDamage& d, std::string p) { d.dieSound = ClipAt(p); })
      .Property<std::string>("hurtSound", [](CharacterDamage& d, std::string p) { d.hurtSound = ClipAt(p); })
      .Field("notParent", &CharacterDamage::notParent)
      .Field("removeBody", &CharacterDamage::removeBody)
      .Field("bodyStayTime", &CharacterDamage::bodyStayTime)
      .Field("gunStayTime", &CharacterDamage::gunStayTime)
      .Field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance)
      .Field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime)
      .Field("raymask", &CharacterDamage::raymask)
      .Field("sloMoBackstab", &CharacterDamage::sloMoBackstab)
      .Field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime);
}

}  // namespace outbreak
