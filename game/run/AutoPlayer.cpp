/*
 * Plays the game by writing input fields once per frame. Update picks a target, turns toward it,
 * then decides on movement, fire and grenades, and finally scales the raw look and move amounts.
 * Whether the target is visible is settled once by the choice and passed on, so that walking can
 * head for a hidden enemy while firing needs a seen one. The aim error and the time it has stayed
 * small link one frame to the next. The bot match and the zombie game differ in how targets are
 * found and in how the player walks.
 */
#include "game/run/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/bots/BotHealth.h"
#include "game/bots/BotTarget.h"
#include "game/combat/CharacterDamage.h"
#include "game/hud/SimpleHUD.h"
#include "game/match/GameController.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"

namespace outbreak {

namespace {

constexpr int kPlayerLayer = 11;
// Everything but the player's own body.
constexpr int kSightMask = eng::Physics::DefaultRaycastLayers & ~(1 << kPlayerLayer);

// An NPC without a CharacterDamage component has no hit points to read and counts as alive on its
// state alone.
bool Alive(AI* ai) {
  if (!ai || ai->state() == AIState::Dead || !ai->isActiveAndEnabled()) return false;
  auto* d = ai->GetComponent<CharacterDamage>();
  return !d || d->hitPoints > 0;
}

// Gives the shortest turn, from -180 to 180: a difference of 350 becomes -10.
float WrapDegrees(float a) { return std::remainder(a, 360.f); }

}  // namespace

AutoPlayer* AutoPlayer::AttachToPlayer(eng::World& world) {
  eng::GameObject* p = world.FindWithTag("Player");
  if (!p) return nullptr;
  // Attaching twice returns the component already there, so two of them never write the same
  // inputs.
  if (auto* a = p->GetComponent<AutoPlayer>()) return a;
  return p->AddComponent<AutoPlayer>();
}

void AutoPlayer::Awake() {
  player_ = GetComponent<FPSPlayer>();
  input_ = GetComponent<InputControl>();
  look_ = GetComponentInChildren<SmoothMouseLook>(true);
  weapons_ = GetComponentInChildren<PlayerWeapons>(true);
  // The automatic player is the only one writing the input fields.
  if (input_) input_->useDesktopInput = false;
}

eng::Vec3 AutoPlayer::eye() const {
  return look_ ? look_->transform()->position() : transform()->position() + eng::Vec3(0, 1.6f, 0);
}

// With an eye height of 1.6 the chest point lies about 1.15 above the target's position and the
// head point 1.65.
eng::Vec3 AutoPlayer::AimPoint(eng::GameObject* zombie, bool head) const {
  AI* ai = zombie->GetComponent<AI>();
  float eyeH = ai ? ai->eyeHeight : 1.6f;
  // The chest is the widest mark; the head pays more when the aim is steady.
  return zombie->transform()->position() + eng::Vec3(0, head ? eyeH + 0.05f : eyeH * 0.72f, 0);
}

bool AutoPlayer::Visible(eng::GameObject* zombie, const eng::Vec3& aimPoint) const {
  eng::Vec3 from = eye();
  eng::Vec3 d = aimPoint - from;
  float dist = glm::length(d);
  // At this distance the direction can't be normalized, as the division below would be by almost
  // zero.
  if (dist < 1e-3f) return true;
  if (dist > maxRange) return false;
  eng::RaycastHit hit;
  // The ray runs half a unit past the aim point so that it can still meet a body whose surface
  // lies slightly behind it. Hitting nothing at all means nothing stands in the way.
  if (!eng::Physics::Raycast(from, d / dist, hit, dist + 0.5f, kSightMask, eng::QueryTriggerInteraction::Ignore))
    return true;
  eng::GameObject* g = hit.collider ? hit.collider->gameObject() : nullptr;
  // Something was hit, so the target is visible only if the collider belongs to it. Bots are
  // matched by their transform hierarchy, other enemies by the AI found above the collider.
  if (g && zombie->GetComponent<BotHealth>()) return g->transform()->IsChildOf(zombie->transform());
  return g && g->GetComponentInParent<AI>() == zombie->GetComponent<AI>();
}

// Keeps two winners in one pass: the best visible bot and the nearest of all. The second is
// returned with visible left false, which gives Move somewhere to go without letting Weapons fire.
eng::GameObject* AutoPlayer::ChooseBot(bool& visible) const {
  visible = false;
  GameController* gc = GameController::instance.get();
  if (!gc) return nullptr;
  eng::Vec3 me = transform()->position();
  eng::GameObject* bestSeen = nullptr;
  eng::GameObject* bestAny = nullptr;
  float seenScore = std::numeric_limits<float>::infinity();
  float anyDist = std::numeric_limits<float>::infinity();
  for (BotTarget* t : BotRegistry::Get(*world()).targets()) {
    if (t->participantId <= 0) continue;
    auto* h = t->GetComponent<BotHealth>();
    if (!h || h->IsDead() || h->IsFriendlyTo(0)) continue;
    eng::GameObject* z = t->gameObject();
    float dist = glm::distance(me, z->transform()->position());
    // Protected bots are no use to shoot at.
    if (h->isGodMode) dist += 20.f;
    if (dist < anyDist) {
      anyDist = dist;
      bestAny = z;
    }
    if (h->isGodMode || !Visible(z, AimPoint(z, false))) continue;
    // The bonus keeps the aim from flipping between bots at similar range: the current target at
    // 11 scores 9 and holds against a rival at 10, but loses to one at 8.
    float score = dist - (z == target_.get() ? 2.f : 0.f);
    if (score < seenScore) {
      seenScore = score;
      bestSeen = z;
    }
  }
  if (bestSeen) {
    visible = true;
    return bestSeen;
  }
  return bestAny;
}

eng::GameObject* AutoPlayer::ChooseTarget(bool& visible) const {
  visible = false;
  if (GameController::instance) return ChooseBot(visible);
  if (!NPCRegistry::instance) return nullptr;
  eng::Vec3 me = transform()->position();
  eng::GameObject* bestSeen = nullptr;
  eng::GameObject* bestAny = nullptr;
  float seenScore = std::numeric_limits<float>::infinity();
  float anyDist = std::numeric_limits<float>::infinity();
  for (AI* ai : NPCRegistry::instance->NpcsOfFaction(2)) {
    if (!Alive(ai)) continue;
    eng::GameObject* z = ai->gameObject();
    float dist = glm::distance(me, z->transform()->position());
    if (dist < anyDist) {
      anyDist = dist;
      bestAny = z;
    }
    if (!Visible(z, AimPoint(z, false))) continue;
    // Exploders first: they must die before they arrive. Then the current
    // target (no dithering), then the nearest.
    float score = dist;
    // An exploder at 15 scores 7 and beats a plain zombie at 8. The bonuses are compared together,
    // so a current target at 8 scores 6 and still keeps its place.
    if (ai->needBlast) score -= 8.f;
    if (z == target_.get()) score -= 2.f;
    if (score < seenScore) {
      seenScore = score;
      bestSeen = z;
    }
  }
  if (bestSeen) {
    visible = true;
    return bestSeen;
  }
  return bestAny;
}

void AutoPlayer::Aim(const eng::Vec3& point, float dt, float& errorDegrees) {
  // The early returns below leave this large error standing, which Update reads as not on target.
  errorDegrees = 180.f;
  if (!look_ || !input_) return;
  eng::Vec3 d = point - eye();
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  if (flat < 1e-4f && std::abs(d.y) < 1e-4f) return;
  // Yaw 0 looks along +z and grows toward +x, so an offset of (1, 0, 1) gives 45 degrees. Move
  // builds its forward vector by the same convention.
  float wantYaw = std::atan2(d.x, d.z) * eng::kRad2Deg;
  float wantPitch = std::atan2(d.y, flat) * eng::kRad2Deg;
  float dYaw = WrapDegrees(wantYaw - look_->rotationX);
  float dPitch = wantPitch - look_->rotationY;
  // This is the error before the turn requested below, so a turn made now counts toward firing in
  // the next frame at the earliest.
  errorDegrees = std::sqrt(dYaw * dYaw + dPitch * dPitch);
  float maxStep = turnSpeed * std::max(dt, 1e-4f);
  // Both axes shrink by one factor, which keeps the turn on a straight line to the target. At 540
  // degrees per second and 1/60 s the step is 9 degrees, so an error of 36 is scaled by 0.25.
  float scale = errorDegrees > maxStep ? maxStep / errorDegrees : 1.f;
  // Look units the look controller turns into degrees: lookInput ×
  // lookOffset × (sensitivity setting + 0.5) × degrees per unit.
  float perUnit = look_->sensitivity * input_->lookOffset * (input_->MouseLookSensitivity + 0.5f);
  if (perUnit <= 1e-6f) return;
  input_->lookInput = eng::Vec2(dYaw * scale / perUnit, dPitch * scale / perUnit);
}

void AutoPlayer::Move(eng::GameObject* nearestThreat, bool anyVisible) {
  if (!input_) return;
  eng::Vec3 me = transform()->position();
  // Stays zero until a rule below picks a direction, and is then of unit length. The tests against
  // 0.5 therefore ask whether an earlier rule has already decided, which gives backing away
  // priority over the rest.
  eng::Vec3 want(0);
  if (nearestThreat) {
    eng::Vec3 away = me - nearestThreat->transform()->position();
    away.y = 0;
    float dist = glm::length(away);
    if (dist < keepAway && dist > 1e-3f) want = away / dist;
  }
  // A bot match: go and find the enemy along the navigation mesh.
  if (glm::length(want) < 0.5f && GameController::instance && nearestThreat) {
    const float now = eng::Time::time();
    // A path is kept for a second, since searching the mesh each frame would be wasteful. An empty
    // one is searched again at once.
    if (now >= nextPath_ || path_.corners.empty()) {
      nextPath_ = now + 1.f;
      path_.ClearCorners();
      if (eng::NavigationSystem* nav = eng::NavigationSystem::Current())
        nav->CalculatePath(me, nearestThreat->transform()->position(), path_);
      corner_ = 1;
    }
    // Corners within 0.8 count as reached. Height is left out so that a corner lying above or
    // below the player's own position can still be passed.
    while (corner_ < path_.corners.size() &&
           glm::distance(eng::Vec3(me.x, 0, me.z), eng::Vec3(path_.corners[corner_].x, 0, path_.corners[corner_].z)) <
               0.8f)
      ++corner_;
    const float dist = glm::distance(me, nearestThreat->transform()->position());
    // A seen enemy within approachRange is close enough, so the player stands and shoots. A hidden
    // one is followed at any distance.
    if (corner_ < path_.corners.size() && (!anyVisible || dist > approachRange)) {
      eng::Vec3 to = path_.corners[corner_] - me;
      to.y = 0;
      if (glm::length(to) > 1e-3f) want = glm::normalize(to);
    }
  } else if (glm::length(want) < 0.5f && !anyVisible) {
    // The cover is chosen once, by the distance at that moment, and then kept, so the player
    // doesn't wander between two similar ones.
    if (!cover_) {
      float best = std::numeric_limits<float>::infinity();
      if (eng::GameObject* root = world()->Find("Cover"))
        for (eng::Transform* c : root->transform()->children()) {
          float dist = glm::distance(me, c->position());
          if (dist < best) {
            best = dist;
            cover_ = c->gameObject();
          }
        }
    }
    if (cover_) {
      eng::Vec3 to = cover_->transform()->position() - me;
      to.y = 0;
      // Stand beside the cover, not inside it.
      if (glm::length(to) > 2.5f) want = glm::normalize(to);
    }
  }
  if (glm::length(want) < 1e-3f || !look_) {
    input_->moveInput = eng::Vec2(0);
    return;
  }
  // Into the player's frame: y forward, x to the right.
  float yaw = look_->rotationX * eng::kDeg2Rad;
  // At yaw 90 forward is (1, 0, 0) and right is (0, 0, -1), so a wish to go along +x becomes the
  // input (0, 1), straight ahead.
  eng::Vec3 fwd(std::sin(yaw), 0, std::cos(yaw));
  eng::Vec3 right(fwd.z, 0, -fwd.x);
  input_->moveInput = eng::Vec2(glm::dot(want, right), glm::dot(want, fwd));
}

// Needs input_ to be set, which Update checks first. The fire and reload fields are cleared each
// frame and raised again only as needed, so a press lasts one frame.
void AutoPlayer::Weapons(bool onTarget, bool visible) {
  input_->fireHold = false;
  input_->firePress = false;
  input_->fireUp = false;
  input_->reloadPress = false;
  PlayerWeapons* pw = weapons_.get();
  WeaponBehavior* w = pw ? pw->CurrentWeaponBehaviorComponent.get() : nullptr;
  if (!w) return;
  // Shots are read off the clip: 30 bullets last frame and 28 now add 2. A negative lastBullets_
  // means there is no earlier count to compare with.
  if (lastBullets_ >= 0 && w->bulletsLeft < lastBullets_) shotsFired += lastBullets_ - w->bulletsLeft;
  lastBullets_ = w->bulletsLeft;
  bool empty = w->doReload && w->bulletsLeft <= 0;
  // With a clip of 30 this starts at 14 bullets or fewer, and only while no target is visible and
  // spare ammunition is left.
  bool lowAndIdle = w->doReload && !visible && w->bulletsLeft < w->bulletsPerClip / 2 && w->ammo > 0;
  if ((empty && w->ammo > 0) || lowAndIdle) {
    input_->reloadPress = true;
    ++reloads;
    lastBullets_ = -1;
    return;
  }
  if (!onTarget) {
    // The release is reported once, in the first frame off target after a press.
    if (pressedLastFrame_) input_->fireUp = true;
    pressedLastFrame_ = false;
    return;
  }
  if (w->semiAuto) {
    // One press per shot: press, let go, press again.
    input_->firePress = !pressedLastFrame_;
    input_->fireHold = !pressedLastFrame_;
    input_->fireUp = pressedLastFrame_;
    pressedLastFrame_ = !pressedLastFrame_;
  } else {
    // The press marks only the first frame of a burst, and the hold carries it on.
    input_->firePress = !pressedLastFrame_;
    input_->fireHold = true;
    pressedLastFrame_ = true;
  }
}

void AutoPlayer::Grenade() {
  if (!input_ || !NPCRegistry::instance) return;
  float now = eng::Time::time();
  // lastGrenade_ starts far in the past, so the first throw doesn't have to wait.
  if (now - lastGrenade_ < grenadeInterval) return;
  if (ArchiveData::GetInstance().GetGrenadeNum() <= 0) return;
  eng::GameObject* t = target_.get();
  if (!t) return;
  eng::Vec3 c = t->transform()->position();
  float dist = glm::distance(c, transform()->position());
  // Far enough not to be caught in the blast, near enough to reach.
  if (dist < 7.f || dist > 18.f) return;
  int crowd = 0;
  for (AI* ai : NPCRegistry::instance->NpcsOfFaction(2))
    if (Alive(ai) && glm::distance(ai->transform()->position(), c) < grenadeRadius) ++crowd;
  if (crowd < grenadeCrowd) return;
  input_->grenadeHold = true;
  lastGrenade_ = now;
  ++grenadesThrown;
}

void AutoPlayer::Update() {
  if (!input_) return;
  // Cleared before any decision, so a frame without a target neither keeps turning nor keeps
  // walking.
  input_->lookInput = eng::Vec2(0);
  input_->moveInput = eng::Vec2(0);
  FPSPlayer* p = player_.get();
  if (p && (p->isDead() || p->restarting)) {
    // A bot match: respawn as soon as the countdown allows.
    if (p->dead)
      if (SimpleHUD* hud = SimpleHUD::Instance.get(); hud && hud->_canRespawn) hud->OnClickShowRevivalVideo();
    input_->fireHold = false;
    // The scaled amounts are normally written at the end of Update, which this early return skips,
    // so they are zeroed here.
    input_->lookX = input_->lookY = input_->moveX = input_->moveY = 0;
    return;
  }
  bool visible = false;
  eng::GameObject* t = ChooseTarget(visible);
  // Steadiness belongs to one target; carried over, it would allow a head shot at a new one
  // straight away.
  if (t != target_.get()) aimSteady_ = 0;
  target_ = t;
  bool onTarget = false;
  if (t) {
    float dist = glm::distance(t->transform()->position(), transform()->position());
    // The head has its own sight test, because the choice of target tested only the chest.
    bool head = visible && aimSteady_ > 0.25f && dist < headAimDistance && Visible(t, AimPoint(t, true));
    float error = 180.f;
    Aim(AimPoint(t, head), eng::Time::deltaTime(), error);
    onTarget = visible && error < fireCone;
    aimSteady_ = onTarget ? aimSteady_ + eng::Time::deltaTime() : 0;
  }
  Move(t, visible);
  Weapons(onTarget, visible);
  if (visible) Grenade();
  // With the mappings off nobody turns the raw amounts into the final ones.
  float look = input_->lookOffset * (input_->MouseLookSensitivity + 0.5f);
  input_->lookX = input_->lookInput.x * look;
  input_->lookY = input_->lookInput.y * look;
  input_->moveX = input_->moveInput.x * input_->moveOffset;
  input_->moveY = input_->moveInput.y * input_->moveOffset;
}

}  // namespace outbreak
