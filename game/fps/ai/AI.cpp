#include "game/fps/ai/AI.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"
#include "game/fps/ai/AITarget.h"
#include "game/fps/ai/ExplosiveObject.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/ai/NPCAttack.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/ai/WaypointGroup.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::GameObject;
using eng::Vec3;

const char* AIStateName(AIState s) {
  switch (s) {
    case AIState::Idle: return "Idle";
    case AIState::Patrol: return "Patrol";
    case AIState::Notice: return "Notice";
    case AIState::Chase: return "Chase";
    case AIState::Attack: return "Attack";
    case AIState::Dead: return "Dead";
  }
  return "?";
}

namespace {
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void AI::Awake() {
  if (!attackComponent) attackComponent = GetComponent<NPCAttack>();
  if (!agent) agent = GetComponent<eng::NavMeshAgent>();
  if (!vocalFx) vocalFx = GetComponent<eng::AudioSource>();
  if (!animator) animator = GetComponentInChildren<eng::Animator>();
}

// OnDisable does not undo this, so FindTarget has to test isActiveAndEnabled on what the registry
// lists.
void AI::OnEnable() { NPCRegistry::Get(*world())->Register(this); }

void AI::Start() {
  if (!playerObj) {
    for (AITarget* t : NPCRegistry::Get(*world())->Targets())
      if (t->factionNum == 1 && !t->GetComponent<AI>()) {
        playerObj = t->gameObject();
        break;
      }
  }
  if (waypointGroup && firstWaypoint >= 1) {
    int n = waypointGroup->count();
    if (firstWaypoint > n)
      eng::Log::Warning(eng::Str("AI ", gameObject()->path(), ": first waypoint ", firstWaypoint, " of a group of ", n,
                                 " points; starting at the first"));
    waypoint_ = firstWaypoint <= n ? firstWaypoint - 1 : 0;
  }
  if ((needBlast || (huntPlayer && factionNum != 1)) && playerObj) {
    huntPlayer = true;
    Engage(playerObj);
  } else if (state_ == AIState::Idle) {
    GoIdle();
  }
}

void AI::OnDisable() { Halt(); }

void AI::OnDestroy() {
  // Leaving with the scene is not a death: no report.
  if (NPCRegistry::instance) NPCRegistry::instance->Forget(this);
}

Vec3 AI::eyePosition() const { return transform()->position() + Vec3(0, eyeHeight, 0); }

bool AI::CanSee(GameObject* other, float otherEyeHeight, bool ignoreCone) const {
  if (!other || other == gameObject()) return false;
  Vec3 from = eyePosition();
  Vec3 to = other->transform()->position() + Vec3(0, otherEyeHeight, 0);
  Vec3 dir = to - from;
  float dist = glm::length(dir);
  if (dist > sightRange) return false;
  // Almost no distance leaves no usable direction for the angle or the ray.
  if (dist < 1e-3f) return true;
  if (!ignoreCone) {
    // The cone is measured on the ground plane, so height never hides a target: 140 degrees allows
    // 70 to either side. A target straight above or below has no flat direction and passes.
    Vec3 f = Flat(transform()->forward()), d = Flat(dir);
    if (glm::length(d) > 1e-4f && glm::length(f) > 1e-4f && eng::VecAngle(f, d) > fieldOfView * 0.5f) return false;
  }
  for (const eng::RaycastHit& h :
       eng::Physics::RaycastAll(from, dir, dist, sightMask, eng::QueryTriggerInteraction::Ignore)) {
    eng::Transform* ht = h.gameObject ? h.gameObject->transform() : nullptr;
    if (!ht || ht->IsChildOf(transform())) continue;  // our own body
    // The first hit outside our own body decides: part of the target means seen, anything else
    // blocks the view.
    return ht->IsChildOf(other->transform());
  }
  // No foreign hit counts as seen, so a target without a collider on sightMask is still visible.
  return true;
}

bool AI::TargetAlive() const {
  GameObject* t = target.get();
  if (!t || t->destroyQueued() || !t->activeInHierarchy()) return false;
  // The AI's state wins over an AITarget on the same object; an object with neither counts as
  // alive.
  if (AI* ai = t->GetComponent<AI>()) return ai->isActiveAndEnabled() && ai->state() != AIState::Dead;
  if (AITarget* at = t->GetComponent<AITarget>()) return at->alive;
  return true;
}

bool AI::FindTarget(Candidate& best) const {
  float bestDist = std::numeric_limits<float>::infinity();
  Vec3 me = transform()->position();
  auto consider = [&](GameObject* obj, AI* ai, float eye) {
    float d = glm::distance(me, obj->transform()->position());
    if (d >= bestDist || !CanSee(obj, eye)) return;
    bestDist = d;
    best = {obj, ai, eye};
  };
  if (NPCRegistry* reg = NPCRegistry::instance)
    for (AI* other : reg->Npcs())
      if (other != this && other->factionNum != factionNum && other->isActiveAndEnabled() &&
          other->state() != AIState::Dead)
        consider(other->gameObject(), other, other->eyeHeight);
  for (AITarget* t : NPCRegistry::Get(*world())->Targets())
    if (t->alive && t->factionNum != factionNum && !t->GetComponent<AI>())
      consider(t->gameObject(), nullptr, t->eyeHeight);
  return best.obj != nullptr;
}

void AI::SetTargetFrom(const Candidate& c) {
  target = c.obj;
  TargetAIComponent = c.ai;
  targetEyeHeight = c.eye;
  unseenTime_ = 0;
}

void AI::Engage(GameObject* other) {
  if (!other || state_ == AIState::Dead) return;
  Candidate c;
  c.obj = other;
  c.ai = other->GetComponent<AI>();
  if (c.ai)
    c.eye = c.ai->eyeHeight;
  else if (AITarget* t = other->GetComponent<AITarget>())
    c.eye = t->eyeHeight;
  else
    c.eye = eyeHeight;
  SetTargetFrom(c);
  BeginChase();
}

void AI::BeginChase() {
  state_ = AIState::Chase;
  stateTime_ = 0;
  repathTimer_ = 0;
  // A far-off last destination and a zero timer make the next MoveTo ask for a path at once.
  lastDest_ = Vec3(1e9f);
}

void AI::ClearTarget() {
  target.reset();
  TargetAIComponent.reset();
  damaged = false;
  huntPlayer = false;
  unseenTime_ = 0;
  if (state_ != AIState::Dead) GoIdle();
}

void AI::GoIdle() {
  Halt();
  stateTime_ = 0;
  state_ = (waypointGroup && firstWaypoint >= 1 && waypointGroup->count() > 0) ? AIState::Patrol : AIState::Idle;
}

void AI::Die() {
  state_ = AIState::Dead;
  Halt();
}

void AI::Detonate() {
  if (detonated_) return;
  detonated_ = true;
  Halt();
  if (IDamageable* self = gameObject()->GetComponent<IDamageable>()) {
    DamageInfo blast;
    blast.amount = std::numeric_limits<float>::max();
    blast.attacker = gameObject();
    blast.killType = KillType::Grenda;
    self->TakeDamage(blast);
  } else if (ExplosiveObject* bomb = GetComponent<ExplosiveObject>()) {
    bomb->Explode();
  } else {
    eng::Log::Warning(eng::Str("AI ", gameObject()->path(), ": needBlast without a damage receiver or an explosive"));
  }
  Die();
}

void AI::Hear() {
  // Both times start at -1, so a character never hit stops here. A hit at 12.4 is handled once,
  // after which 12.4 <= 12.4 returns; hits with the same time count as one.
  if (attackedTime <= heardTime_) return;
  heardTime_ = attackedTime;
  bool engaged = state_ == AIState::Chase || state_ == AIState::Attack;
  if (damaged && target && TargetAlive()) {
    // The damage model has turned us on a rival that hit us.
    if (!engaged) BeginChase();
  } else if (factionNum != 1 && playerObj) {
    // Any other hit is blamed on the player, who is hunted from now on.
    huntPlayer = true;
    // A chase already on the player is left alone, so repeated hits don't reset its path and sight
    // timers.
    if (target.get() != playerObj.get())
      Engage(playerObj);
    else if (!engaged)
      BeginChase();
  } else if (target && TargetAlive() && !engaged) {
    BeginChase();
  }
}

float AI::TargetDistance() const {
  return target ? glm::distance(transform()->position(), target->transform()->position())
                : std::numeric_limits<float>::infinity();
}

void AI::MoveTo(const Vec3& p, float speed) {
  eng::NavMeshAgent* a = agent.get();
  if (!a || !a->isActiveAndEnabled()) return;
  a->speed = speed;
  a->isStopped = false;
  // Asks again when the interval is over or the goal has moved more than 0.5 on the ground. A goal
  // that shifts by 0.3 waits for the timer, which Update counts down.
  if (repathTimer_ <= 0 || glm::distance(Flat(lastDest_), Flat(p)) > 0.5f) {
    if (a->SetDestination(p)) lastDest_ = p;
    repathTimer_ = repathInterval;
  }
}

void AI::Halt() {
  eng::NavMeshAgent* a = agent.get();
  // Forgetting the goal lets a later MoveTo to the same point request its path again.
  lastDest_ = Vec3(1e9f);
  if (a && a->isActiveAndEnabled() && a->hasPath()) a->ResetPath();
}

void AI::Face(const Vec3& p, float dt) {
  Vec3 d = Flat(p - transform()->position());
  if (glm::length(d) < 1e-4f) return;
  float turn = agent ? agent->angularSpeed : 360.f;
  eng::Quat want = eng::LookRotation(glm::normalize(d));
  eng::Quat now = transform()->rotation();
  float angle = eng::QuatAngle(now, want);
  float step = turn * dt;
  // At 360 degrees a second and dt 0.02 the step is 7.2, so a 90 degree turn advances by 0.08 of
  // the way. The first test also keeps a zero angle out of the division.
  transform()->SetRotation(angle <= step ? want : glm::slerp(now, want, step / angle));
}

void AI::Update() {
  if (state_ == AIState::Dead) return;
  float dt = eng::Time::deltaTime();
  stateTime_ += dt;
  repathTimer_ -= dt;
  Hear();
  // Runs before the hunting check below, which needs an empty target to engage the player again.
  if (target && !TargetAlive()) ClearTarget();
  // A hunter (and every exploder) knows where the player is; it only waits
  // for one to be alive.
  if ((needBlast || (huntPlayer && factionNum != 1)) && !target && playerObj && playerObj->activeInHierarchy()) {
    if (AITarget* t = playerObj->GetComponent<AITarget>(); !t || t->alive) {
      huntPlayer = true;
      Engage(playerObj);
    }
  }

  searchTimer_ -= dt;
  if (searchTimer_ <= 0) {
    searchTimer_ = searchInterval;
    bool fighting = state_ == AIState::Notice || state_ == AIState::Chase || state_ == AIState::Attack;
    // A fighter that has a target doesn't switch to a nearer enemy; its look only tracks whether
    // the target is in view.
    if (!fighting || !target) {
      Candidate c;
      if (!needBlast && FindTarget(c)) {
        SetTargetFrom(c);
        Halt();
        state_ = AIState::Notice;
        stateTime_ = 0;
      }
    } else if (CanSee(target, targetEyeHeight, true)) {
      unseenTime_ = 0;
    } else {
      // Counted per look, not per frame: with 0.25 between looks, 5 seconds take 20 misses in a
      // row, as one sighting resets the sum.
      unseenTime_ += searchInterval;
    }
  }
  Think(dt);
}

void AI::Think(float dt) {
  float range = attackComponent ? attackComponent->attackRange : 1.5f;
  switch (state_) {
    case AIState::Idle: {
      GameObject* p = playerObj.get();
      if (factionNum == 1 && followPlayer && p && p->activeInHierarchy()) {
        float d = glm::distance(Flat(transform()->position()), Flat(p->transform()->position()));
        if (d > followDistance)
          MoveTo(p->transform()->position(), d > followDistance * 2.f ? runSpeed : walkSpeed);
        else
          Halt();
      }
      break;
    }
    case AIState::Patrol: {
      WaypointGroup* g = waypointGroup.get();
      if (!g || g->count() == 0) {
        state_ = AIState::Idle;
        break;
      }
      if (waypoint_ >= g->count()) waypoint_ = 0;
      Vec3 p = g->Point(waypoint_);
      if (glm::distance(Flat(transform()->position()), Flat(p)) <= waypointRadius) {
        waypoint_ = (waypoint_ + 1) % g->count();
        p = g->Point(waypoint_);
        repathTimer_ = 0;
      }
      MoveTo(p, walkSpeed);
      break;
    }
    case AIState::Notice:
      Halt();
      if (target) Face(target->transform()->position(), dt);
      if (stateTime_ >= noticeTime) {
        if (vocalFx && vocalFx->clip) vocalFx->Play();
        BeginChase();
      }
      break;
    case AIState::Chase: {
      if (!target) {
        GoIdle();
        break;
      }
      float d = TargetDistance();
      if (needBlast && d <= blastRange) {
        Detonate();
        break;
      }
      if (!needBlast && d <= range) {
        Halt();
        state_ = AIState::Attack;
        stateTime_ = 0;
        break;
      }
      if (agent) agent->stoppingDistance = needBlast ? blastRange * 0.5f : range * 0.7f;
      MoveTo(target->transform()->position(), runSpeed);
      if (!damaged && !huntPlayer && unseenTime_ >= loseTargetTime) ClearTarget();
      break;
    }
    case AIState::Attack: {
      if (!target) {
        GoIdle();
        break;
      }
      Halt();
      Face(target->transform()->position(), dt);
      if (TargetDistance() > range) {
        BeginChase();
        break;
      }
      if (attackComponent) attackComponent->Strike(target);
      break;
    }
    case AIState::Dead: break;
  }
}

void AI::Reflect(eng::ComponentRegistry& r) {
  r.Register<AI>("AI")
      .Field("factionNum", &AI::factionNum)
      .Field("eyeHeight", &AI::eyeHeight)
      .Field("targetEyeHeight", &AI::targetEyeHeight)
      .Field("sightRange", &AI::sightRange)
      .Field("fieldOfView", &AI::fieldOfView)
      .Field("sightMask", &AI::sightMask)
      .Field("searchInterval", &AI::searchInterval)
      .Field("noticeTime", &AI::noticeTime)
      .Field("loseTargetTime", &AI::loseTargetTime)
      .Field("walkSpeed", &AI::walkSpeed)
      .Field("runSpeed", &AI::runSpeed)
      .Field("repathInterval", &AI::repathInterval)
      .Field("waypointRadius", &AI::waypointRadius)
      .Field("waypointGroup", &AI::waypointGroup)
      .Field("firstWaypoint", &AI::firstWaypoint)
      .Field("followPlayer", &AI::followPlayer)
      .Field("followDistance", &AI::followDistance)
      .Field("needBlast", &AI::needBlast)
      .Field("blastRange", &AI::blastRange)
      .Field("huntPlayer", &AI::huntPlayer)
      .Field("vocalFx", &AI::vocalFx)
      .Field("attackComponent", &AI::attackComponent)
      .Field("agent", &AI::agent)
      .Field("playerObj", &AI::playerObj);
}

}  // namespace outbreak
