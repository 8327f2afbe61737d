#pragma once
// The player's movement: a kinematic capsule moved by capsule sweeps. It
// walks, sprints, crouches (and refuses to stand up under a ceiling), jumps,
// falls (measuring how far), steps up small steps, slides along walls and
// steep slopes, climbs ladders and swims in water volumes, where the breath
// runs out and hurts. Input comes from InputControl on the same object;
// the view's yaw is this object's rotation (the look controller turns it).
//
// The object needs a Rigidbody (made kinematic here) and a CapsuleCollider;
// its position is the capsule's bottom (the feet).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace eng {
class AudioClip;
class CapsuleCollider;
class Rigidbody;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class InputControl;
class FPSPlayer;
class Ladder;
class WaterZone;

class FPSRigidBodyWalker : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // Tuning.
  float walkSpeed = 4.f;
  float sprintSpeed = 7.f;
  float crouchSpeed = 2.f;
  float backwardSpeedPercentage = 0.6f;  // of the forward speed
  float airControl = 0.3f;               // share of the steering kept in the air
  float jumpSpeed = 5.f;                 // upward speed at take-off
  float standingHeight = 1.8f;
  float crouchHeight = 1.0f;
  float capsuleRadius = 0.4f;
  float standingCamHeight = 1.6f;  // eye height above the feet
  float crouchingCamHeight = 0.85f;
  float stepHeight = 0.35f;
  float slopeLimit = 45.f;  // steepest walkable ground, degrees
  float climbSpeed = 2.5f;
  float swimSpeed = 3.f;
  float swimDepth = 1.2f;           // water this deep over the feet makes the player swim
  float holdBreathDuration = 12.f;  // seconds under water before drowning starts
  float breathRecoverySpeed = 3.f;  // seconds of breath regained per second in air
  float drownDamage = 10.f;         // per drownDamageInterval once out of breath
  float drownDamageInterval = 1.f;
  bool forwardSprintOnly = true;  // sprint needs forward input
  int collisionMask = eng::Physics::DefaultRaycastLayers;

  // State the weapon, HUD and input code read.
  float inputX = 0, inputY = 0;  // movement input, each in [-1, 1]
  bool grounded = false;
  bool jumping = false;
  bool moving = false;
  bool sprintActive = false;
  bool cancelSprint = false;  // sprint asked for but held back (firing)
  bool sprintReload = false;  // reloading may go on while sprinting
  bool crouched = false;      // cleared from outside asks to stand up
  bool prone = false;         // this game has no prone stance; stays false
  bool proneRisen = true;
  bool climbing = false;
  // Between a ladder's top and the ground above it: entered through the
  // ladder's "po2" end on the way off, left through "po2" again (put back on
  // the ladder) or "po". Ladders hold no one in this state.
  bool ladderGround = false;
  // The rungs' sound while climbing, one every climbSoundInterval seconds of
  // vertical motion; a ladder with playClimbingAudio off suppresses it.
  std::shared_ptr<eng::AudioClip> climbSnd;
  float climbSoundInterval = 0.4f;
  float climbVolume = 0.6f;
  bool noClimbingSfx = false;
  int climbSoundsPlayed = 0;  // rung sounds since the start, for tests and reports
  bool lowerGunForClimb = true;
  bool hideWeapon = false;  // also set by the weapon code
  bool holdingObject = false;
  bool swimming = false;
  bool holdingBreath = false;  // the eyes are under water
  float fallingDistance = 0;   // how far below the highest point of this fall
  float lastFallDistance = 0;  // the whole drop of the last landing
  float breathLeft = 12.f;     // seconds
  float midPos = 1.6f;         // current eye height target (standing or crouched)
  float playerHeightMod = 0;   // extra capsule height set by the game
  eng::Vec3 velocity{0};

  eng::Ref<eng::Transform> cameraObj;  // view for swimming direction; the body when unset
  eng::Ref<InputControl> InputComponent;
  eng::Ref<FPSPlayer> FPSPlayerComponent;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

  // Current capsule height (crouched or standing).
  float currentHeight() const { return height_; }
  // True when the standing capsule fits at the present position.
  bool CanStandUp() const;
  // Moves the player at once (spawn points, revival); keeps nothing of the old motion.
  void Teleport(const eng::Vec3& feet);
  // Leaving a ladder: no jump and no steering for a short landing pause.
  void LeaveLadder();
  int ladderCount() const;
  bool inWater() const;

 private:
  struct Sweep {
    bool hit = false;
    float distance = 0;
    eng::Vec3 normal{0};
    eng::Vec3 point{0};
    eng::Vec3 end{0};  // the feet where the capsule stops, the skin short of the hit
  };
  // True when the sweep ended on ground the player can stand on.
  bool StandsOn(const Sweep& s) const;
  Sweep Cast(const eng::Vec3& feet, float height, const eng::Vec3& dir, float dist) const;
  bool Overlaps(const eng::Vec3& feet, float height, float shrink) const;
  void Depenetrate(eng::Vec3& feet);
  // Horizontal slide; returns the end position and whether (and where) a steep surface stopped it.
  eng::Vec3 SlideHorizontal(const eng::Vec3& from, eng::Vec3 disp, bool& blocked, eng::Vec3* blockPoint) const;
  eng::Vec3 MoveHorizontal(const eng::Vec3& from, const eng::Vec3& disp) const;
  void MoveVertical(eng::Vec3& feet, float dt);
  void SetHeight(float h);
  void UpdateCrouch(eng::Vec3& feet);
  void UpdateSwimming(const eng::Vec3& feet, float dt);
  float WaterSurface() const;
  bool Walkable(const eng::Vec3& n) const;
  bool alive() const;

  eng::CapsuleCollider* capsule_ = nullptr;
  eng::Rigidbody* body_ = nullptr;
  float height_ = 1.8f;
  bool prevCrouchHold_ = false;
  bool prevJumpHold_ = false;
  float fallTopY_ = 0;
  bool wasGrounded_ = false;
  double landingPauseUntil_ = -1;
  float drownTimer_ = 0;
  float climbSoundTimer_ = 0;
  // A ladder end ("po" or "po2") entered by the player's capsule.
  void LadderEnd(eng::Collider& other);
  std::vector<eng::Ref<Ladder>> ladders_;
  std::vector<eng::Ref<WaterZone>> water_;
};

}  // namespace outbreak
