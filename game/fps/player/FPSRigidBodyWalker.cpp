/*
 * Moves the player as a kinematic capsule by sweeping it through the scene, with walking, jumping,
 * crouching, sprinting, climbing, swimming, falling and drowning in one fixed step. FixedUpdate
 * frees the capsule from overlaps, reads input, settles ladder, crouch and water state, builds a
 * velocity, then moves sideways before moving vertically. The local `feet` is the working position
 * through the step and is written to the transform at the end. Trigger callbacks keep the ladder
 * and water lists that the step reads. MoveVertical decides `grounded`, so code earlier in the
 * step sees the previous step's answer.
 */
#include "game/fps/player/FPSRigidBodyWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/core/AudioManager.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/Ladder.h"
#include "game/fps/player/WaterZone.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

using eng::Physics;
using eng::QueryTriggerInteraction;
using eng::Vec2;
using eng::Vec3;

namespace {
// Gap kept between the capsule and what it touches, so the next sweep does
// not start inside it (a sweep ignores what it starts in).
constexpr float kSkin = 0.02f;
// Seconds after leaving a ladder in which a jump press is ignored.
constexpr float kLandingPause = 0.25f;
const Vec3 kUp{0, 1, 0};
const Vec3 kDown{0, -1, 0};

float HorizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void FPSRigidBodyWalker::Awake() {
  capsule_ = GetComponent<eng::CapsuleCollider>();
  if (!capsule_) capsule_ = gameObject()->AddComponent<eng::CapsuleCollider>();
  body_ = GetComponent<eng::Rigidbody>();
  if (!body_) body_ = gameObject()->AddComponent<eng::Rigidbody>();
  // The capsule is driven by sweeps, never by the solver.
  body_->isKinematic = true;
  // FixedUpdate adds gravity to `velocity` itself.
  body_->useGravity = false;
  body_->constraints = eng::kFreezeRotation;
  capsule_->radius = capsuleRadius;
  capsule_->direction = 1;
  // Needs capsule_ and its radius in place, since the height is held above twice the radius.
  SetHeight(standingHeight + playerHeightMod);
  breathLeft = holdBreathDuration;
  midPos = standingCamHeight;
  if (!InputComponent) InputComponent = eng::Ref<InputControl>(GetComponent<InputControl>());
  if (!FPSPlayerComponent) FPSPlayerComponent = eng::Ref<FPSPlayer>(GetComponent<FPSPlayer>());
  // Fall distance is measured from the starting height, so a player placed in the air gets a
  // correct first fall.
  fallTopY_ = transform()->position().y;
}

void FPSRigidBodyWalker::Start() {
  // The first step's sweeps must see the scene as it was built.
  Physics::SyncTransforms();
}

// A walker without an FPSPlayer counts as alive.
bool FPSRigidBodyWalker::alive() const { return !FPSPlayerComponent || FPSPlayerComponent->hitPoints > 0; }

// Compares the upward part of the unit normal with the cosine of the limit: at 45 degrees n.y must
// reach about 0.707. The small tolerance keeps a slope exactly at the limit walkable.
bool FPSRigidBodyWalker::Walkable(const Vec3& n) const { return n.y >= std::cos(slopeLimit * eng::kDeg2Rad) - 1e-4f; }

int FPSRigidBodyWalker::ladderCount() const {
  int n = 0;
  // Listed ladders may have been disabled or destroyed since they were entered, so they are
  // filtered on each count.
  for (auto& l : ladders_)
    if (l && l->isActiveAndEnabled()) ++n;
  return n;
}

bool FPSRigidBodyWalker::inWater() const {
  float s = WaterSurface();
  // Without active water the surface is minus infinity, which the finite test turns into "dry".
  return std::isfinite(s) && transform()->position().y < s;
}

float FPSRigidBodyWalker::WaterSurface() const {
  float top = -Physics::kInfinity;
  // Where zones overlap, the highest surface counts.
  for (auto& w : water_)
    if (w && w->isActiveAndEnabled()) top = std::max(top, w->SurfaceHeight());
  return top;
}

void FPSRigidBodyWalker::SetHeight(float h) {
  // Keeps the capsule taller than its two round ends: a radius of 0.4 gives at least 0.81.
  h = std::max(h, 2 * capsuleRadius + 0.01f);
  height_ = h;
  if (capsule_) {
    capsule_->height = h;
    // Centred at half height, so the bottom stays at the object's origin and a height change moves
    // the head, not the feet.
    capsule_->center = Vec3(0, h * 0.5f, 0);
  }
}

// Sweeps the capsule from `feet` along a unit direction, ignoring triggers. A distance of zero or
// less reports no hit. `end` stops kSkin short of the contact: a hit at 1.0 ends at 0.98.
FPSRigidBodyWalker::Sweep FPSRigidBodyWalker::Cast(const Vec3& feet, float height, const Vec3& dir, float dist) const {
  Sweep s;
  if (dist <= 0) return s;
  Vec3 p1 = feet + Vec3(0, capsuleRadius, 0);
  Vec3 p2 = feet + Vec3(0, std::max(height - capsuleRadius, capsuleRadius), 0);
  int mask = collisionMask;
  if (gameObject()->layer != 0) mask &= ~(1 << gameObject()->layer);
  eng::RaycastHit hit;
  if (!Physics::CapsuleCast(p1, p2, capsuleRadius, dir, hit, dist, mask, QueryTriggerInteraction::Ignore)) return s;
  if (hit.collider && hit.collider->gameObject() == gameObject()) return s;
  s.hit = true;
  s.distance = hit.distance;
  s.normal = hit.normal;
  s.point = hit.point;
  s.end = feet + dir * std::max(hit.distance - kSkin, 0.f);
  return s;
}

bool FPSRigidBodyWalker::StandsOn(const Sweep& s) const {
  if (!s.hit) return false;
  if (Walkable(s.normal)) return true;
  // The round bottom on an edge reports a tilted normal; what counts is the
  // surface the edge belongs to, just inside it.
  Vec3 in(-s.normal.x, 0, -s.normal.z);
  // A vertical normal that is not walkable gives no inward direction to probe.
  if (glm::length(in) < 1e-4f) return false;
  in = glm::normalize(in) * 0.02f;
  int mask = collisionMask;
  if (gameObject()->layer != 0) mask &= ~(1 << gameObject()->layer);
  eng::RaycastHit hit;
  // Starts 0.05 above the contact and runs 0.1 down, so it finds a surface up to 0.05 below the
  // edge.
  if (!Physics::Raycast(s.point + in + Vec3(0, 0.05f, 0), kDown, hit, 0.1f, mask, QueryTriggerInteraction::Ignore))
    return false;
  // ...and that surface must be underfoot, not an edge higher up against the capsule's side.
  return Walkable(hit.normal) && hit.point.y <= s.end.y + 0.05f;
}

// Tests whether a capsule of the given height would fit at `feet`. The shrink pulls both ends in
// by twice its size: with 0.02 the test begins 0.04 above the feet and ends 0.04 below the head,
// so resting on the floor is no overlap.
bool FPSRigidBodyWalker::Overlaps(const Vec3& feet, float height, float shrink) const {
  float r = capsuleRadius - shrink;
  Vec3 p1 = feet + Vec3(0, capsuleRadius + shrink, 0);
  Vec3 p2 = feet + Vec3(0, std::max(height - capsuleRadius - shrink, capsuleRadius + shrink), 0);
  int mask = collisionMask;
  if (gameObject()->layer != 0) mask &= ~(1 << gameObject()->layer);
  for (eng::Collider* c : Physics::OverlapCapsule(p1, p2, r, mask, QueryTriggerInteraction::Ignore)) {
    if (c->gameObject() == gameObject() || c->isTrigger) continue;
    // Other colliders carried by the player's own body do not block it either.
    if (body_ && c->attachedRigidbody() == body_) continue;
    return true;
  }
  return false;
}

void FPSRigidBodyWalker::Depenetrate(Vec3& feet) {
  if (!capsule_) return;
  int mask = collisionMask;
  if (gameObject()->layer != 0) mask &= ~(1 << gameObject()->layer);
  const eng::Quat rot = transform()->rotation();
  // Pushing out of one collider can push into another, so the search repeats, at most three times,
  // until a pass moves nothing.
  for (int iter = 0; iter < 3; ++iter) {
    Vec3 p1 = feet + Vec3(0, capsuleRadius, 0);
    Vec3 p2 = feet + Vec3(0, height_ - capsuleRadius, 0);
    bool moved = false;
    for (eng::Collider* c : Physics::OverlapCapsule(p1, p2, capsuleRadius, mask, QueryTriggerInteraction::Ignore)) {
      if (c->gameObject() == gameObject() || c->isTrigger) continue;
      if (body_ && c->attachedRigidbody() == body_) continue;
      Vec3 dir;
      float dist = 0;
      if (Physics::ComputePenetration(*capsule_, feet, rot, *c, c->transform()->position(), c->transform()->rotation(),
                                      dir, dist) &&
          dist > 1e-4f && std::isfinite(dist)) {
        // The extra millimetre leaves the surfaces apart instead of just touching.
        feet += dir * (dist + 0.001f);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

// Moves along `disp` and turns what is left along each surface met, for up to three sweeps, enough
// to follow one wall into the next. `blocked` is set but not cleared here, so the caller starts it
// at false; `blockPoint` keeps the first steep contact.
Vec3 FPSRigidBodyWalker::SlideHorizontal(const Vec3& from, Vec3 disp, bool& blocked, Vec3* blockPoint) const {
  Vec3 pos = from;
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(disp);
    if (len < 1e-6f) break;
    Vec3 dir = disp / len;
    Sweep s = Cast(pos, height_, dir, len + kSkin);
    if (!s.hit) {
      pos += disp;
      break;
    }
    // The sweep looks kSkin beyond the move, so the distance is held between 0 and the length
    // asked for.
    float travel = std::clamp(s.distance - kSkin, 0.f, len);
    pos += dir * travel;
    Vec3 n = s.normal;
    bool steep = !Walkable(n);
    if (steep) {
      // Walls and steep slopes stop the move; never climb them sideways.
      if (!blocked && blockPoint) *blockPoint = s.point;
      blocked = true;
      // The normal is flattened so that a leaning wall cannot turn forward motion into height.
      n.y = 0;
      if (glm::length(n) < 1e-4f) break;
      n = glm::normalize(n);
    }
    Vec3 rem = dir * (len - travel);
    // Takes out the part heading into the surface. With (0.08, 0, 0) left and a wall normal of
    // (-0.6, 0, 0.8), the dot product is -0.048 and (0.0512, 0, 0.0384) remains. On a walkable
    // slope the same step leads uphill.
    rem -= n * glm::dot(rem, n);
    if (steep) rem.y = std::min(rem.y, 0.f);
    disp = rem;
  }
  return pos;
}

// Tries the plain slide first, then the same move from a raised start, and keeps the raised one
// when it gets farther.
Vec3 FPSRigidBodyWalker::MoveHorizontal(const Vec3& from, const Vec3& disp) const {
  if (glm::length(disp) < 1e-6f) return from;
  bool blocked = false;
  Vec3 blockPoint(0);
  Vec3 a = SlideHorizontal(from, disp, blocked, &blockPoint);
  if (!blocked || stepHeight <= 0 || !(grounded || climbing || swimming)) return a;
  // Step up: find the top of what stopped us just beyond the contact; when it
  // is walkable and no higher than stepHeight, rise onto it and move on.
  Vec3 dirH = glm::normalize(Vec3(disp.x, 0, disp.z));
  // With a stepHeight of 0.4 the ray starts 0.45 above the feet and ends 0.05 below them, slightly
  // past the contact so that it lands on the step's top.
  Vec3 probe(blockPoint.x, from.y + stepHeight + 0.05f, blockPoint.z);
  probe += dirH * 0.05f;
  int mask = collisionMask;
  if (gameObject()->layer != 0) mask &= ~(1 << gameObject()->layer);
  eng::RaycastHit top;
  if (!Physics::Raycast(probe, kDown, top, stepHeight + 0.1f, mask, QueryTriggerInteraction::Ignore)) return a;
  float rise = top.point.y - from.y;
  // A rise of a centimetre or less is level ground, and above stepHeight it is a wall.
  if (!Walkable(top.normal) || rise <= 0.01f || rise > stepHeight) return a;
  rise += kSkin;
  Sweep head = Cast(from, height_, kUp, rise + kSkin);
  if (head.hit && head.distance - kSkin < rise) return a;  // no room above
  bool blocked2 = false;
  // The result is still raised; MoveVertical, called next, brings the feet down onto the step.
  Vec3 b = SlideHorizontal(from + Vec3(0, rise, 0), disp, blocked2, nullptr);
  // The millimetre of margin prefers the plain slide when lifting gains nothing.
  if (HorizontalDistance(b, from) > HorizontalDistance(a, from) + 0.001f) return b;
  return a;
}

void FPSRigidBodyWalker::MoveVertical(Vec3& feet, float dt) {
  float vy = velocity.y;
  // Must be worked out before `grounded` is cleared below. A jump, a climb or a swim must not be
  // pulled back to the ground.
  const bool snap = grounded && !jumping && vy <= 0 && !swimming && !climbing;
  grounded = false;
  if (vy <= 0) {
    float fall = -vy * dt;
    // Standing, walking down a step or a slope keeps the feet on the ground.
    float reach = snap ? std::max(fall, stepHeight) : std::max(fall, kSkin);
    Sweep s = Cast(feet, height_, kDown, reach + kSkin);
    if (StandsOn(s)) {
      // Stops kSkin above the ground; the max keeps a contact closer than that from lifting the
      // feet.
      feet.y -= std::max(s.distance - kSkin, 0.f);
      grounded = true;
      if (velocity.y < 0) velocity.y = 0;
      jumping = false;
    } else if (s.hit && s.distance - kSkin < fall) {
      float travel = std::max(s.distance - kSkin, 0.f);
      feet.y -= travel;
      // Too steep to stand on: slide down along it.
      Vec3 rem(0, -(fall - travel), 0);
      // With 0.1 of fall left on a 60 degree slope, normal (0.866, 0.5, 0), the remainder becomes
      // about (0.043, -0.075, 0): sideways and down. `grounded` stays false.
      rem -= s.normal * glm::dot(rem, s.normal);
      Sweep s2 = Cast(feet, height_, glm::length(rem) > 1e-6f ? glm::normalize(rem) : kDown, glm::length(rem) + kSkin);
      // If something lies in the way of the slide, the remainder is dropped for this step.
      if (!s2.hit) feet += rem;
    } else {
      feet.y -= fall;
    }
  } else {
    float rise = vy * dt;
    Sweep s = Cast(feet, height_, kUp, rise + kSkin);
    if (s.hit) {
      feet.y += std::max(s.distance - kSkin, 0.f);
      velocity.y = 0;  // head against the ceiling
    } else {
      feet.y += rise;
    }
  }
}

bool FPSRigidBodyWalker::CanStandUp() const {
  return !Overlaps(transform()->position(), standingHeight + playerHeightMod, kSkin);
}

// Brings the capsule to the height that `crouched` asks for. A refused stand-up sets `crouched`
// back to true, so standing needs a new press once there is room.
void FPSRigidBodyWalker::UpdateCrouch(Vec3& feet) {
  float want = (crouched ? crouchHeight : standingHeight) + playerHeightMod;
  if (height_ < want - 1e-4f) {
    // Growing: only where the taller capsule fits; otherwise stay down.
    if (Overlaps(feet, want, kSkin))
      crouched = true;
    else
      SetHeight(want);
  } else if (height_ > want + 1e-4f) {
    SetHeight(want);
  }
  // Set last, because the fit test above may have changed `crouched`.
  midPos = crouched ? crouchingCamHeight : standingCamHeight;
}

void FPSRigidBodyWalker::UpdateSwimming(const Vec3& feet, float dt) {
  float surface = WaterSurface();
  bool wet = std::isfinite(surface) && feet.y < surface;
  // Swimming depends on how deep the feet are, holding breath on whether the eyes are under;
  // either can be true without the other.
  swimming = wet && surface - feet.y > swimDepth;
  holdingBreath = wet && feet.y + midPos < surface;
  if (holdingBreath) {
    breathLeft -= dt;
    if (breathLeft <= 0) {
      breathLeft = 0;
      drownTimer_ += dt;
      // The remainder is carried over, so a long step deals several hits: 2.5 seconds at an
      // interval of 1 deals two and keeps 0.5. An interval of zero or less deals none, which also
      // keeps the loop from running forever.
      while (drownDamageInterval > 0 && drownTimer_ >= drownDamageInterval) {
        drownTimer_ -= drownDamageInterval;
        if (FPSPlayerComponent) FPSPlayerComponent->ApplyDamage(drownDamage, -1, nullptr, false, KillType::Melee);
      }
    }
  } else {
    breathLeft = std::min(holdBreathDuration, breathLeft + breathRecoverySpeed * dt);
    // Surfacing clears the drowning time even though breath returns gradually.
    drownTimer_ = 0;
  }
}

void FPSRigidBodyWalker::Teleport(const Vec3& feet) {
  transform()->SetPosition(feet);
  velocity = Vec3(0);
  grounded = false;
  jumping = false;
  // The fall is measured afresh from the new place, so moving down from a height is not counted as
  // one.
  fallTopY_ = feet.y;
  fallingDistance = 0;
  ladderGround = false;
}

void FPSRigidBodyWalker::LeaveLadder() {
  climbing = false;
  noClimbingSfx = false;
  climbSoundTimer_ = 0;
  if (lowerGunForClimb) hideWeapon = false;
  // With both jump flags cleared, a button still held would read as a new press, which the pause
  // below swallows.
  if (InputControl* in = InputComponent.get()) in->jumpHold = false;
  prevJumpHold_ = false;
  landingPauseUntil_ = eng::Time::timeAsDouble() + kLandingPause;
}

// Handles the ladder's two end markers, found by object name. "po" clears ladderGround, while each
// touch of "po2" flips it. While it is true, FixedUpdate does not count the player as climbing,
// even inside the ladder's trigger.
void FPSRigidBodyWalker::LadderEnd(eng::Collider& other) {
  const std::string& name = other.gameObject()->name;
  if (name != "po" && name != "po2") return;
  Ladder* ladder = other.gameObject()->GetComponentInParent<Ladder>();
  if (!ladder || !alive()) return;
  if (!ladder->playerObj) ladder->playerObj = gameObject();
  if (!ladder->FPSWalkerComponent) ladder->FPSWalkerComponent = this;
  if (name == "po") {
    ladderGround = false;
  } else if (ladderGround) {
    // Back over the top edge: onto the ladder, a little lower.
    ladder->SetPlayerPo();
    // Written after the ladder call, so the value holds even if that call goes through Teleport,
    // which clears it.
    ladderGround = false;
  } else {
    // Off the top: the ground above lets go of the ladder.
    ladder->setPlayer();
    ladderGround = true;
  }
}

void FPSRigidBodyWalker::OnTriggerEnter(eng::Collider& other) {
  LadderEnd(other);
  if (auto* l = other.GetComponent<Ladder>()) {
    // Listed once, however many times its trigger is entered.
    if (std::none_of(ladders_.begin(), ladders_.end(), [&](auto& r) { return r.get() == l; })) ladders_.emplace_back(l);
  }
  if (auto* w = other.GetComponent<WaterZone>()) {
    if (std::none_of(water_.begin(), water_.end(), [&](auto& r) { return r.get() == w; })) water_.emplace_back(w);
  }
}

void FPSRigidBodyWalker::OnTriggerExit(eng::Collider& other) {
  auto* l = other.GetComponent<Ladder>();
  auto* w = other.GetComponent<WaterZone>();
  // References whose object is gone are dropped on the same pass.
  std::erase_if(ladders_, [&](auto& r) { return !r || r.get() == l; });
  std::erase_if(water_, [&](auto& r) { return !r || r.get() == w; });
}

void FPSRigidBodyWalker::FixedUpdate() {
  const float dt = eng::Time::deltaTime();
  // Speeds are divided by dt further down, so zero, negative and NaN steps end here.
  if (!(dt > 0)) return;
  Vec3 feet = transform()->position();
  Depenetrate(feet);

  const bool live = alive();
  InputControl* in = InputComponent.get();
  float ix = 0, iy = 0;
  bool jumpHold = false, crouchHold = false, sprintHold = false, fireHold = false, jumpPress = false;
  // Without input or life the controls stay at zero but the step goes on, so a dead player still
  // falls.
  if (in && live) {
    ix = std::clamp(std::isfinite(in->moveX) ? in->moveX : 0.f, -1.f, 1.f);
    iy = std::clamp(std::isfinite(in->moveY) ? in->moveY : 0.f, -1.f, 1.f);
    jumpHold = in->jumpHold;
    jumpPress = in->jumpPress;
    crouchHold = in->crouchHold;
    sprintHold = in->sprintHold;
    fireHold = in->fireHold;
  }
  Vec2 move(ix, iy);
  // Keeps diagonals from being faster: (1, 1) becomes about (0.707, 0.707), while a half-pushed
  // stick keeps its length.
  if (glm::length(move) > 1.f) move = glm::normalize(move);
  inputX = move.x;
  inputY = move.y;
  bool jumpEdge = (jumpPress || (jumpHold && !prevJumpHold_));
  bool crouchEdge = crouchHold && !prevCrouchHold_;
  prevJumpHold_ = jumpHold;
  prevCrouchHold_ = crouchHold;
  if (eng::Time::timeAsDouble() < landingPauseUntil_) jumpEdge = false;

  // Ladders.
  bool onLadder = live && ladderCount() > 0 && !ladderGround;
  if (onLadder && !climbing) {
    climbing = true;
    if (lowerGunForClimb) hideWeapon = true;
  } else if (!onLadder && climbing) {
    LeaveLadder();
  }

  // Crouch toggles on each press of the crouch control (dive in water instead).
  if (crouchEdge && live && !climbing && !swimming) crouched = !crouched;
  UpdateCrouch(feet);
  // Follows UpdateCrouch, since the breath test uses the eye height set there.
  UpdateSwimming(feet, dt);

  // Sprint.
  const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  bool wantSprint = sprintHold && glm::length(move) > 0.1f && (!forwardSprintOnly || inputY > 0.1f) && !crouched &&
                    !zoomed && !climbing && !swimming;
  // Fire held during a sprint suspends it; the flag also tells a blocked sprint from one not asked
  // for.
  cancelSprint = wantSprint && fireHold;
  // A sprint starts on the ground but carries on through a jump.
  sprintActive = wantSprint && !cancelSprint && (grounded || sprintActive);

  // Steering in the body's horizontal frame.
  Vec3 fwd = transform()->forward();
  fwd.y = 0;
  // Looking straight up or down leaves no horizontal direction, so world Z stands in.
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
  // Forward turned a quarter: facing (0, 0, 1) gives (1, 0, 0).
  Vec3 right(fwd.z, 0, -fwd.x);
  float speed = crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
  Vec3 wish = right * (inputX * speed) + fwd * (inputY * speed * (inputY < 0 ? backwardSpeedPercentage : 1.f));

  const float g = Physics::gravity().y;
  // Pulling back while standing at the foot falls through to the cases below, so the player can
  // walk away from the ladder.
  if (climbing && !(grounded && inputY < 0)) {
    // Forward climbs, back descends; forward still pushes over the top.
    velocity = Vec3(wish.x * 0.5f, inputY * climbSpeed, wish.z * 0.5f);
    jumping = false;
  } else if (swimming) {
    float surface = WaterSurface();
    // A tenth deeper than swimDepth: with the surface at 5 and a depth of 1.2 the feet float at
    // 3.7, which is 1.3 under and still swimming.
    float floatY = surface - swimDepth - 0.1f;
    Vec3 look = cameraObj ? cameraObj.get()->forward() : fwd;
    Vec3 swim = (look * inputY + right * inputX) * swimSpeed;
    float vy = swim.y;
    if (jumpHold)
      vy = swimSpeed * 0.8f;
    else if (crouchHold)
      vy = -swimSpeed * 0.8f;
    else if (std::fabs(inputY) < 0.1f)
      vy = std::clamp((floatY - feet.y) / dt, -1.5f, 1.5f);  // buoyancy
    // Limits the rise to the floating height, where a faster one would lift the player out of the
    // swimming state.
    if (vy > 0 && feet.y + vy * dt > floatY) vy = std::max(0.f, (floatY - feet.y) / dt);
    velocity = Vec3(swim.x, vy, swim.z);
    jumping = false;
  } else if (grounded) {
    velocity.x = wish.x;
    velocity.z = wish.z;
    if (jumpEdge && live && !crouched) {
      velocity.y = jumpSpeed;
      jumping = true;
    }
  } else {
    Vec2 h(velocity.x, velocity.z);
    Vec2 target(wish.x, wish.z);
    // The share of the gap to the wanted speed closed in this step: an airControl of 0.3 at dt
    // 0.02 gives 0.06. Without input the momentum is kept.
    float k = std::clamp(airControl * 10.f * dt, 0.f, 1.f);
    if (glm::length(target) > 0.01f) h += (target - h) * k;
    velocity.x = h.x;
    velocity.z = h.y;
  }
  // Also added while standing: the slight downward speed sends MoveVertical into its ground
  // search, which zeroes it again.
  if (!climbing && !swimming) velocity.y += g * dt;

  const Vec3 before = feet;
  feet = MoveHorizontal(feet, Vec3(velocity.x * dt, 0, velocity.z * dt));
  MoveVertical(feet, dt);

  // Fall distance: from the highest point since leaving the ground.
  const bool supported = grounded || climbing || swimming;
  if (supported) {
    // Leaving from a top of 10 and landing at 4 records 6. Going from a ladder or from swimming to
    // the ground is no landing, because wasGrounded_ holds `supported`.
    if (!wasGrounded_ && grounded) lastFallDistance = std::max(0.f, fallTopY_ - feet.y);
    fallTopY_ = feet.y;
    fallingDistance = 0;
  } else {
    fallTopY_ = std::max(fallTopY_, feet.y);
    fallingDistance = fallTopY_ - feet.y;
  }
  wasGrounded_ = supported;

  // Measured from the distance really covered, so pushing against a wall is not moving.
  moving = glm::length(move) > 0.1f && HorizontalDistance(feet, before) / dt > 0.1f;
  if (climbing && std::fabs(feet.y - before.y) / dt > 0.3f) {
    // The first rung sounds at once, then one per interval while the climb goes on.
    climbSoundTimer_ -= dt;
    if (climbSoundTimer_ <= 0) {
      // The floor of 0.05 seconds keeps a zero interval from sounding on every step.
      climbSoundTimer_ = std::max(climbSoundInterval, 0.05f);
      const bool soundOn = !AudioManager::instance || AudioManager::instance->isSoundVolumeOn();
      if (climbSnd && !noClimbingSfx && soundOn) {
        eng::AudioSource::PlayClipAtPoint(climbSnd, feet + Vec3(0, 1, 0), climbVolume);
        ++climbSoundsPlayed;
      }
    }
  } else {
    climbSoundTimer_ = 0;
  }
  // In the air a dropped sprint cannot resume until the player is grounded again.
  if (sprintActive && !moving) sprintActive = false;
  transform()->SetPosition(feet);
}

void FPSRigidBodyWalker::Reflect(eng::ComponentRegistry& r) {
  // climbSnd goes through a setter because templates give a path that has to be loaded; an empty
  // path means no sound.
  r.Register<FPSRigidBodyWalker>("FPSRigidBodyWalker")
      .Field("walkSpeed", &FPSRigidBodyWalker::walkSpeed)
      .Field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed)
      .Field("crouchSpeed", &FPSRigidBodyWalker::crouchSpeed)
      .Field("backwardSpeedPercentage", &FPSRigidBodyWalker::backwardSpeedPercentage)
      .Field("airControl", &FPSRigidBodyWalker::airControl)
      .Field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed)
      .Field("standingHeight", &FPSRigidBodyWalker::standingHeight)
      .Field("crouchHeight", &FPSRigidBodyWalker::crouchHeight)
      .Field("capsuleRadius", &FPSRigidBodyWalker::capsuleRadius)
      .Field("standingCamHeight", &FPSRigidBodyWalker::standingCamHeight)
      .Field("crouchingCamHeight", &FPSRigidBodyWalker::crouchingCamHeight)
      .Field("stepHeight", &FPSRigidBodyWalker::stepHeight)
      .Field("slopeLimit", &FPSRigidBodyWalker::slopeLimit)
      .Field("climbSpeed", &FPSRigidBodyWalker::climbSpeed)
      .Field("swimSpeed", &FPSRigidBodyWalker::swimSpeed)
      .Field("swimDepth", &FPSRigidBodyWalker::swimDepth)
      .Field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration)
      .Field("breathRecoverySpeed", &FPSRigidBodyWalker::breathRecoverySpeed)
      .Field("drownDamage", &FPSRigidBodyWalker::drownDamage)
      .Field("drownDamageInterval", &FPSRigidBodyWalker::drownDamageInterval)
      .Field("forwardSprintOnly", &FPSRigidBodyWalker::forwardSprintOnly)
      .Field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb)
      .Property<std::string>("climbSnd", [](FPSRigidBodyWalker& w,
                                            std::string p) { w.climbSnd = p.empty() ? nullptr : eng::Audio::Load(p); })
      .Field("climbSoundInterval", &FPSRigidBodyWalker::climbSoundInterval)
      .Field("climbVolume", &FPSRigidBodyWalker::climbVolume)
      .Field("collisionMask", &FPSRigidBodyWalker::collisionMask)
      .Field("cameraObj", &FPSRigidBodyWalker::cameraObj);
}

}  // namespace outbreak
