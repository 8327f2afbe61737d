#pragma once
// The enemy AI of zombies and partner soldiers. Faction 1 is the player's
// side. A character stands idle or walks its waypoint group from
// firstWaypoint, looks for enemies of other factions (eye-to-eye ray cast on
// sightMask, within sightRange and its field of view), notices one, chases it
// on the navigation mesh and strikes it in melee through its attack
// component; out of sight for loseTargetTime it gives up, unless it is
// fighting back. Partners follow the player while no enemy is in sight.
// Damage is "heard": a new attackedTime turns the character on its attacker,
// the rival the damage model set (target with damaged) or else the player,
// whom a zombie then hunts (huntPlayer) wherever it is; a zombie made with
// huntPlayer set hunts the player from the start. A character with needBlast
// runs for the player and blows itself up next to it.
//
// The damage model drives the fields below directly (damaged, huntPlayer,
// target, TargetAIComponent, targetEyeHeight, attackedTime, vocalFx,
// needBlast, spawned) and disables the AI on death.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace eng {
class AudioSource;
class Animator;
class NavMeshAgent;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class NPCAttack;
class NPCSpawner;
class WaypointGroup;

enum class AIState { Idle, Patrol, Notice, Chase, Attack, Dead };
const char* AIStateName(AIState s);

class AI : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  int factionNum = 2;
  float eyeHeight = 1.6f;
  float targetEyeHeight = 1.6f;

  // Senses.
  float sightRange = 30.f;
  float fieldOfView = 140.f;  // degrees, whole cone
  int sightMask = eng::Physics::DefaultRaycastLayers;
  float searchInterval = 0.25f;  // seconds between looks around
  float noticeTime = 0.5f;       // from first sight to the chase
  float loseTargetTime = 5.f;    // out of sight this long ends a chase (unless fighting)

  // Movement.
  float walkSpeed = 1.5f;
  float runSpeed = 4.f;
  float repathInterval = 0.3f;
  float waypointRadius = 0.6f;
  eng::Ref<WaypointGroup> waypointGroup;
  int firstWaypoint = 0;     // 1-based point of the group to start from; 0 stands idle
  bool followPlayer = true;  // partners only
  float followDistance = 3.f;

  // Exploding zombie.
  bool needBlast = false;
  float blastRange = 1.6f;

  // Fighting state (read and written by the damage model).
  bool damaged = false;
  bool huntPlayer = false;
  eng::Ref<eng::GameObject> target;
  eng::Ref<AI> TargetAIComponent;
  double attackedTime = -1;  // game time of the last hit; -1 never hit
  bool spawned = false;
  eng::Ref<NPCSpawner> spawner;

  // Parts, found on the object when not set.
  eng::Ref<eng::AudioSource> vocalFx;
  eng::Ref<NPCAttack> attackComponent;
  eng::Ref<eng::NavMeshAgent> agent;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::GameObject> playerObj;  // the player (the first faction-1 AITarget when not set)

  AIState state() const { return state_; }
  int currentWaypoint() const { return waypoint_; }  // 0-based
  eng::Vec3 eyePosition() const;

  // True when target's eyes can be seen from ours (range, cone unless
  // ignoreCone, nothing on sightMask in between).
  bool CanSee(eng::GameObject* other, float otherEyeHeight, bool ignoreCone = false) const;
  // Fights `other` at once, without the notice pause.
  void Engage(eng::GameObject* other);
  // Drops the target and goes back to idle or patrol.
  void ClearTarget();
  // Stops for good: the agent halts and nothing more is decided.
  void Die();
  // The exploding zombie's end: kills itself through its damage receiver (the
  // damage model runs the blast), or explodes its ExplosiveObject.
  void Detonate();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Candidate {
    eng::GameObject* obj = nullptr;
    AI* ai = nullptr;
    float eye = 0;
  };
  bool TargetAlive() const;
  bool FindTarget(Candidate& best) const;
  void SetTargetFrom(const Candidate& c);
  void BeginChase();
  void Hear();
  void Think(float dt);
  void MoveTo(const eng::Vec3& p, float speed);
  void Halt();
  void Face(const eng::Vec3& p, float dt);
  void GoIdle();
  float TargetDistance() const;

  AIState state_ = AIState::Idle;
  int waypoint_ = 0;
  float searchTimer_ = 0;
  float stateTime_ = 0;
  float unseenTime_ = 0;
  float repathTimer_ = 0;
  double heardTime_ = -1;
  eng::Vec3 lastDest_{1e9f};
  bool detonated_ = false;
};

}  // namespace outbreak
