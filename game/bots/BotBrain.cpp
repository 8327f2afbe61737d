/*
 * Drives a computer-controlled soldier: it picks a target by distance and sight, then roams,
 * fights or runs for cover. Update runs the frame, while Think runs at intervals, refreshing the
 * target through ChooseTarget before it picks a mode. The modes move the bot through GoTo, which
 * records the goal that Roam later checks for arrival. FaceAndFire runs every frame of play and
 * shoots only in Engage mode with a visible target, so mode_, target_ and targetVisible_ link the
 * slow decisions to the fast aiming. Once OnDeath sets the Dead mode, Update only plays the fall.
 */
#include "game/bots/BotBrain.h"

#include "engine/resources/ComponentRegistry.h"
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotPoints.h"
#include "game/bots/BotQueries.h"
#include "game/bots/BotTarget.h"
#include "game/bots/BotWeapon.h"
#include "game/combat/HudPanels.h"
#include "game/core/MatchState.h"
#include "game/fps/ai/IDamageable.h"
#include "game/fps/ai/CharacterLook.h"

namespace outbreak {

namespace {
// Only scenery hides a soldier; other soldiers don't.
constexpr int kSightMask = 1 << kDamageDefaultLayer;
// Seconds after a hit during which ChooseTarget still treats the attacker as a threat.
constexpr float kThreatMemory = 4.f;

// A world without a match state counts as in play, so bots also act where no match is running.
bool InPlay(const eng::World* w) {
  const IMatchState* m = Query<IMatchState>(w);
  return !m || m->CurState() == GameStatu::INGAME;
}

// Heading in degrees about the y axis: 0 along +z, 90 along +x. Height is ignored.
float Yaw(const eng::Vec3& d) { return std::atan2(d.x, d.z) * eng::kRad2Deg; }

// A direction within `degrees` of `dir`, uniformly over the cone's disc.
eng::Vec3 Scatter(const eng::Vec3& dir, float degrees) {
  if (degrees <= 0) return dir;
  // The cross product vanishes when dir is parallel to the helper axis, so near-vertical
  // directions switch to the x axis. dir must have unit length.
  eng::Vec3 up = std::abs(dir.y) < 0.95f ? eng::Vec3(0, 1, 0) : eng::Vec3(1, 0, 0);
  eng::Vec3 right = glm::normalize(glm::cross(up, dir));
  eng::Vec3 up2 = glm::cross(dir, right);
  // The square root evens out the density: without it, shots would crowd towards the centre of the
  // disc.
  const float r = std::tan(degrees * eng::kDeg2Rad) * std::sqrt(eng::Random::value());
  const float a = eng::Random::Range(0.f, 6.2831853f);
  return glm::normalize(dir + right * (r * std::cos(a)) + up2 * (r * std::sin(a)));
}
}  // namespace

// Any of these may be missing on the object, so the methods below test them before use.
void BotBrain::Awake() {
  agent_ = GetComponent<eng::NavMeshAgent>();
  weapon_ = GetComponent<BotWeapon>();
  health_ = GetComponent<BotHealth>();
  self_ = GetComponent<BotTarget>();
}

void BotBrain::Start() {
  const IBotMatch* match = Query<IBotMatch>(world());
  const int level = match ? std::max(0, match->SkillLevel()) : 0;
  skill_ = std::clamp(skillPerLevel * static_cast<float>(level), 0.f, maxSkill);
  // Bots of one match think on different frames.
  const int id = self_ ? std::max(0, self_->participantId) : 0;
  // The offset wraps at the think interval: with an interval of 0.1, id 5 gives 0.185, which wraps
  // to 0.085 seconds.
  nextThink_ = eng::Time::time() + std::fmod(0.037f * static_cast<float>(id), std::max(thinkInterval, 0.01f));
  MarkAsCharacter(*gameObject());
  lastPos_ = stuckFrom_ = transform()->position();
  stuckCheck_ = eng::Time::time() + 2.f;
  if (agent_) agent_->speed = walkSpeed;
  if (nameText && match && self_) nameText->text = match->ParticipantName(self_->participantId);
}

void BotBrain::OnDisable() {
  if (agent_ && agent_->isOnNavMesh()) agent_->isStopped = true;
}

// Sight lines start here; without a BotTarget the eye sits 1.6 above the object's position.
eng::Vec3 BotBrain::eye() const { return transform()->position() + eng::Vec3(0, self_ ? self_->eyeHeight : 1.6f, 0); }

// Keeps only the latest attacker. Negative ids are ignored, so they can't replace a real one.
void BotBrain::NoticeAttacker(int attackerId) {
  if (attackerId < 0) return;
  threatId_ = attackerId;
  threatTime_ = eng::Time::time();
}

// Stores the time and rotation from which Update works out the fall. Disabling the agent also
// makes any later GoTo fail.
void BotBrain::OnDeath() {
  mode_ = Mode::Dead;
  target_.reset();
  if (agent_) agent_->SetEnabled(false);
  deathTime_ = eng::Time::time();
  deathFrom_ = transform()->rotation();
  if (teamMarker) teamMarker->SetActive(false);
  if (healthBar) healthBar->SetActive(false);
}

// Returns false when the agent can't take the order; hasGoal_ and goal_ then still describe the
// previous goal. Clearing isStopped matters because OnDisable and Update set it.
bool BotBrain::GoTo(const eng::Vec3& p, float speed) {
  if (!agent_ || !agent_->isActiveAndEnabled() || !agent_->isOnNavMesh()) return false;
  agent_->speed = speed;
  agent_->isStopped = false;
  if (!agent_->SetDestination(p)) return false;
  hasGoal_ = true;
  goal_ = p;
  return true;
}

// dist is filled in even when the answer is false because of range or scenery.
bool BotBrain::CanSee(const BotTarget& t, float& dist) const {
  const eng::Vec3 from = eye();
  const eng::Vec3 to = t.eye();
  dist = glm::distance(from, to);
  if (dist > sightRange) return false;
  return !eng::Physics::Linecast(from, to, kSightMask, eng::QueryTriggerInteraction::Ignore);
}

// Scores each visible enemy and keeps the lowest score. An attacker or the present target needs no
// field of view check, so a bot can turn on someone shooting it from behind, but both still need a
// clear sight line.
void BotBrain::ChooseTarget() {
  const IBotMatch* match = Query<IBotMatch>(world());
  const int myId = self_ ? self_->participantId : -1;
  const int myTeam = self_ ? self_->myTeamID : 0;
  const float now = eng::Time::time();
  const eng::Vec3 me = transform()->position();
  const eng::Vec3 fwd = transform()->forward();
  const float cosHalf = std::cos(fieldOfView * 0.5f * eng::kDeg2Rad);
  BotTarget* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (BotTarget* t : BotRegistry::Get(*world()).targets()) {
    if (t == self_.get() || t->gameObject() == gameObject()) continue;
    if (IsFriendlyAttack(match, myTeam, myId, t->participantId)) continue;
    // Bots sharing a team tell each other apart from enemies by the id.
    if (match && match->IsTeamMatch() &&
        TeamOfParticipant(t->participantId, match->ParticipantCount()) ==
            TeamOfParticipant(myId, match->ParticipantCount()))
      continue;
    const bool threat = t->participantId == threatId_ && now - threatTime_ < kThreatMemory;
    const bool current = t == target_.get();
    eng::Vec3 to = t->transform()->position() - me;
    to.y = 0;
    const float flat = glm::length(to);
    // The angle is measured on the ground plane, so height differences don't hide anyone. Someone
    // almost exactly above or below passes, as there is no direction to compare.
    if (!threat && !current && flat > 1e-3f && glm::dot(to / flat, fwd) < cosHalf) continue;
    float dist = 0;
    if (!CanSee(*t, dist)) continue;
    // Lower wins. A recent attacker at 25 scores 15 and beats a stranger at 18; the current
    // target's bonus of 4 keeps the bot from flipping between enemies at similar distances.
    float score = dist - (threat ? 10.f : 0.f) - (current ? 4.f : 0.f);
    if (score < bestScore) {
      bestScore = score;
      best = t;
    }
  }
  if (best) {
    // A new target, or one that comes back into view, restarts the reaction delay that FaceAndFire
    // waits out.
    if (best != target_.get() || !targetVisible_) seenSince_ = now;
    target_ = best;
    targetVisible_ = true;
    lastSeen_ = now;
    lastSeenPos_ = best->transform()->position();
    return;
  }
  targetVisible_ = false;
  // An unseen target is kept for a while so that Roam can hunt it at lastSeenPos_.
  if (target_ && (now - lastSeen_ > loseTargetTime || !target_->isActiveAndEnabled())) target_.reset();
}

void BotBrain::Update() {
  const float dt = eng::Time::deltaTime();
  const float now = eng::Time::time();
  if (mode_ == Mode::Dead) {
    // Falls over backwards in a third of a second.
    const float k = std::clamp((now - deathTime_) / 0.35f, 0.f, 1.f);
    // Works from the stored rotation, not the current one, so the tilt doesn't build up: halfway
    // through, it is 44 degrees.
    transform()->SetRotation(deathFrom_ * eng::Quat(glm::radians(eng::Vec3(-88.f * k, 0, 0))));
    return;
  }
  const eng::Vec3 pos = transform()->position();
  moved_ += glm::distance(pos, lastPos_);
  lastPos_ = pos;
  // Runs before the play check, so markers and bars still face the camera while the match is not
  // in play.
  Billboards();
  if (!InPlay(world())) {
    if (agent_ && agent_->isOnNavMesh()) agent_->isStopped = true;
    return;
  }
  if (now >= nextThink_) {
    nextThink_ = now + thinkInterval;
    Think();
  }
  FaceAndFire(dt);
}

void BotBrain::Think() {
  ChooseTarget();
  const float now = eng::Time::time();
  const float share = health_ && health_->maxHealth > 0 ? health_->health / health_->maxHealth : 1.f;
  const bool reloading = weapon_ && weapon_->reloading();
  // Stays with the run to cover until its time is up or the bot is within 0.8 of the point. Mode
  // Cover also keeps FaceAndFire from shooting meanwhile.
  if (mode_ == Mode::Cover && now < coverUntil_ &&
      (!agent_ || !agent_->isOnNavMesh() || agent_->pathPending() || agent_->remainingDistance() > 0.8f))
    return;
  // Low health or reloading sends the bot to cover, with a rest between runs: one started at 10
  // sets coverUntil_ to 14, so the next can't start before 17, even if the bot arrived early.
  if (targetVisible_ && (share < coverHealth || reloading) && mode_ != Mode::Cover && now >= coverUntil_ + 3.f) {
    SeekCover();
    return;
  }
  if (targetVisible_) {
    Engage();
  } else {
    Roam();
  }
}

void BotBrain::SeekCover() {
  const eng::Vec3 me = transform()->position();
  const eng::Vec3 threat = target_ ? target_->transform()->position() : me;
  const std::vector<eng::Vec3>& cover = BotPoints::Get(*world()).cover;
  const eng::Vec3* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (const eng::Vec3& c : cover) {
    const float fromThreat = glm::distance(c, threat);
    // Points this close to the threat are no shelter, whatever stands between.
    if (fromThreat < 8.f) continue;
    // Near me, and the threat's line to it blocked by scenery.
    float score = glm::distance(me, c);
    // The line runs from about the threat's head height to a body at the point. An exposed point
    // costs 15 more, so one at 5 scores 20 and loses to a hidden one at 18.
    if (!eng::Physics::Linecast(threat + eng::Vec3(0, 1.5f, 0), c + eng::Vec3(0, 1.2f, 0), kSightMask,
                                eng::QueryTriggerInteraction::Ignore))
      score += 15.f;
    if (score < bestScore) {
      bestScore = score;
      best = &c;
    }
  }
  // With no usable point, or no path order accepted, the bot fights on instead.
  if (!best || !GoTo(*best, runSpeed)) {
    Engage();
    return;
  }
  // Engage turns this off; while running, the agent must face its path again.
  if (agent_) agent_->updateRotation = true;
  mode_ = Mode::Cover;
  coverUntil_ = eng::Time::time() + 4.f;
}

void BotBrain::Engage() {
  // Set before the checks, so a bot without an agent can still turn and shoot.
  mode_ = Mode::Engage;
  if (!target_ || !agent_) return;
  // FaceAndFire turns the body towards the target, and the agent would otherwise turn it along the
  // path.
  agent_->updateRotation = false;
  const eng::Vec3 me = transform()->position();
  const eng::Vec3 them = target_->transform()->position();
  eng::Vec3 to = them - me;
  to.y = 0;
  const float dist = glm::length(to);
  const float now = eng::Time::time();
  // With a preferred range of 20, the bot closes in beyond 28, backs off below 9, and sidesteps in
  // between.
  if (dist > preferredRange * 1.4f) {
    GoTo(them, walkSpeed);
    return;
  }
  // Standing on the same spot gives no direction, so any fixed one serves for backing away.
  const eng::Vec3 dir = dist > 1e-3f ? to / dist : eng::Vec3(0, 0, 1);
  if (dist < preferredRange * 0.45f) {
    GoTo(me - dir * 4.f, walkSpeed);
    return;
  }
  if (now >= nextStrafe_) {
    nextStrafe_ = now + eng::Random::Range(1.0f, 2.0f);
    const eng::Vec3 right(dir.z, 0, -dir.x);
    const float side = eng::Random::value() < 0.5f ? -1.f : 1.f;
    GoTo(me + right * (side * eng::Random::Range(1.5f, 3.5f)), walkSpeed);
  }
}

void BotBrain::Roam() {
  mode_ = Mode::Roam;
  if (!agent_ || !agent_->isOnNavMesh()) return;
  agent_->updateRotation = true;
  const float now = eng::Time::time();
  const eng::Vec3 me = transform()->position();
  if (target_ && !targetVisible_) {
    // Hunt where it was last seen.
    if (!hasGoal_ || glm::distance(goal_, lastSeenPos_) > 1.f) GoTo(lastSeenPos_, runSpeed);
  }
  bool stuck = false;
  if (now >= stuckCheck_) {
    // Less than 0.4 covered between checks at least two seconds apart counts as stuck, and a new
    // point is drawn.
    stuck = hasGoal_ && glm::distance(me, stuckFrom_) < 0.4f;
    stuckFrom_ = me;
    stuckCheck_ = now + 2.f;
  }
  const bool arrived = hasGoal_ && !agent_->pathPending() && agent_->remainingDistance() < 1.5f;
  if (hasGoal_ && !arrived && !stuck) return;
  // Reaching the goal without seeing the target ends the hunt.
  if (target_ && arrived) target_.reset();
  const BotPoints& points = BotPoints::Get(*world());
  const std::vector<eng::Vec3>& pool = points.roam.empty() ? points.cover : points.roam;
  if (pool.empty()) {
    GoTo(me + eng::Vec3(eng::Random::Range(-8.f, 8.f), 0, eng::Random::Range(-8.f, 8.f)), walkSpeed);
    return;
  }
  // Points under 4 away are skipped as too short a walk. The number of tries is limited because
  // every point may be that near or refused.
  for (int tries = 0; tries < 4; ++tries) {
    const eng::Vec3& p = pool[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(pool.size())))];
    if (glm::distance(p, me) < 4.f) continue;
    if (GoTo(p, eng::Random::value() < 0.5f ? walkSpeed : runSpeed)) return;
  }
}

void BotBrain::FaceAndFire(float dt) {
  if (mode_ != Mode::Engage || !target_ || !targetVisible_) {
    burstShots_ = 0;
    return;
  }
  const float now = eng::Time::time();
  // Rolled afresh each frame, so the choice between head and body applies shot by shot, not per
  // burst.
  const eng::Vec3 aimAt = eng::Random::value() < headAimChance ? target_->eye() : target_->aimPoint();
  eng::Vec3 to = aimAt - transform()->position();
  const float want = Yaw(to);
  const float have = Yaw(transform()->forward());
  // Takes the short way round: from 170 to -170 the raw difference is -340, which becomes a turn
  // of 20.
  const float diff = std::remainder(want - have, 360.f);
  const float step = std::clamp(diff, -turnSpeed * dt, turnSpeed * dt);
  transform()->SetRotation(eng::Quat(glm::radians(eng::Vec3(0, have + step, 0))));
  // Uses the difference from before this frame's turn, so the bot holds fire until it roughly
  // faces the target.
  if (std::abs(diff) > 20.f) return;
  if (now - seenSince_ < currentReaction()) return;
  if (now < burstResume_ || !weapon_) return;
  const eng::Vec3 from = weapon_->origin();
  eng::Vec3 d = aimAt - from;
  if (glm::length(d) < 1e-3f) return;
  d = glm::normalize(d);
  // Moving spoils the aim a little.
  const float moving = agent_ && agent_->isActiveAndEnabled() ? glm::length(agent_->velocity()) : 0.f;
  // The error grows with speed: at 4 it is 1.6 times the standing value. Only shots that Fire
  // reports as made count towards the burst.
  if (weapon_->Fire(Scatter(d, currentAimError() * (1.f + 0.15f * moving)))) {
    if (++burstShots_ >= burstLength) {
      burstShots_ = 0;
      burstResume_ = now + burstPause * eng::Random::Range(0.7f, 1.3f);
    }
  }
}

void BotBrain::Billboards() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const eng::Vec3 camPos = cam->transform()->position();
  auto face = [&](eng::GameObject* g) {
    eng::Transform* t = g->transform();
    // Scale grows with distance beyond 8, so the marker keeps about the same size on screen: 3 at
    // a distance of 24.
    const float s = std::max(glm::distance(camPos, t->position()) * 0.125f, 1.f);
    t->localScale = eng::Vec3(s, s, 1);
    eng::Vec3 d = t->position() - camPos;
    if (glm::length(d) > 1e-5f) t->SetForward(glm::normalize(d));
  };
  // Markers and bars keep out of the HUD's panels (they move down or hide).
  if (teamMarker) {
    face(teamMarker.get());
    if (auto* canvas = teamMarker->GetComponentInChildren<eng::Canvas>(true))
      canvas->SetEnabled(KeepClearOfHud(*world(), *cam, *canvas->gameObject()));
  }
  if (healthBar) {
    face(healthBar.get());
    const bool hurt = health_ && health_->isGetHurt;
    // The bar shows only while the bot is flagged as hurt; otherwise the HUD check is skipped
    // altogether.
    if (healthCanvas) healthCanvas->SetEnabled(hurt && KeepClearOfHud(*world(), *cam, *healthCanvas->gameObject()));
  }
  if (healthFill && health_) {
    const IBotMatch* match = Query<IBotMatch>(world());
    // Full health is 100 plus the match's bonus: with a bonus of 50, 75 health fills half the bar.
    const float full = (match ? match->EnemyHealthAdd() : 0.f) + 100.f;
    healthFill->fillAmount = std::clamp(health_->health / full, 0.f, 1.f);
  }
}

// The strings are the names that the registry knows the fields by, separate from the C++ member
// names.
void BotBrain::Reflect(eng::ComponentRegistry& r) {
  using B = BotBrain;
  r.Register<B>("BotBrain")
      .Field("walkSpeed", &B::walkSpeed)
      .Field("runSpeed", &B::runSpeed)
      .Field("sightRange", &B::sightRange)
      .Field("fieldOfView", &B::fieldOfView)
      .Field("reactionTime", &B::reactionTime)
      .Field("aimError", &B::aimError)
      .Field("skillPerLevel", &B::skillPerLevel)
      .Field("maxSkill", &B::maxSkill)
      .Field("burstLength", &B::burstLength)
      .Field("burstPause", &B::burstPause)
      .Field("preferredRange", &B::preferredRange)
      .Field("thinkInterval", &B::thinkInterval)
      .Field("turnSpeed", &B::turnSpeed)
      .Field("coverHealth", &B::coverHealth)
      .Field("loseTargetTime", &B::loseTargetTime)
      .Field("headAimChance", &B::headAimChance)
      .Field("teamMarker", &B::teamMarker)
      .Field("healthBar", &B::healthBar)
      .Field("healthFill", &B::healthFill)
      .Field("healthCanvas", &B::healthCanvas)
      .Field("nameText", &B::nameText);
}

}  // namespace outbreak
