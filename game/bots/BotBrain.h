#pragma once
// The behaviour of a bot soldier, driven by its template's numbers: it roams
// the navigation mesh between the spawn areas and the cover points, picks the
// enemy it sees (or the one shooting at it) as its target, reacts after its
// reaction time, aims with an error cone and fires bursts through its
// BotWeapon, keeps its distance or strafes while fighting, and runs for cover
// when hurt or reloading. Skill grows with the stored bot-match level: less
// aim error and a quicker reaction. Everything it draws comes from the seeded
// random numbers, so a match repeats under --seed. It stands still while the
// match is not in play.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Canvas;
class GameObject;
class Image;
class NavMeshAgent;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class BotHealth;
class BotTarget;
class BotWeapon;

class BotBrain : public eng::Component {
 public:
  enum class Mode { Roam, Engage, Cover, Dead };

  float walkSpeed = 3.2f;
  float runSpeed = 5.2f;
  float sightRange = 45.f;
  float fieldOfView = 150.f;    // degrees, whole cone
  float reactionTime = 0.55f;   // seconds from first sight to the first shot, at level 0
  float aimError = 5.f;         // degrees of the aim cone at level 0
  float skillPerLevel = 0.05f;  // each level takes this off error and reaction...
  float maxSkill = 0.6f;        // ...up to this fraction
  int burstLength = 5;
  float burstPause = 0.45f;
  float preferredRange = 14.f;
  float thinkInterval = 0.2f;
  float turnSpeed = 300.f;    // degrees per second while fighting
  float coverHealth = 0.35f;  // below this share of health it runs for cover
  float loseTargetTime = 3.f;
  float headAimChance = 0.15f;  // shots aimed at the head
  eng::Ref<eng::GameObject> teamMarker, healthBar;
  eng::Ref<eng::Image> healthFill;
  eng::Ref<eng::Canvas> healthCanvas;
  eng::Ref<eng::Text> nameText;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Shot at by this participant: it becomes the threat to answer.
  void NoticeAttacker(int attackerId);
  void OnDeath();

  Mode mode() const { return mode_; }
  BotTarget* target() const { return target_.get(); }
  // Aim error and reaction at the current level.
  float currentAimError() const { return aimError * (1.f - skill_); }
  float currentReaction() const { return reactionTime * (1.f - skill_); }
  float distanceMoved() const { return moved_; }

 private:
  void Think();
  void ChooseTarget();
  bool CanSee(const BotTarget& t, float& dist) const;
  void Roam();
  void Engage();
  void SeekCover();
  void FaceAndFire(float dt);
  void Billboards();
  bool GoTo(const eng::Vec3& p, float speed);
  eng::Vec3 eye() const;

  eng::Ref<eng::NavMeshAgent> agent_;
  eng::Ref<BotWeapon> weapon_;
  eng::Ref<BotHealth> health_;
  eng::Ref<BotTarget> self_;
  eng::Ref<BotTarget> target_;
  Mode mode_ = Mode::Roam;
  float nextThink_ = 0;
  float seenSince_ = -1;  // time the current target came into sight
  float lastSeen_ = -1;
  eng::Vec3 lastSeenPos_{0};
  bool targetVisible_ = false;
  int threatId_ = -1;
  float threatTime_ = -1e9f;
  int burstShots_ = 0;
  float burstResume_ = 0;
  float nextStrafe_ = 0;
  float coverUntil_ = 0;
  bool hasGoal_ = false;
  eng::Vec3 goal_{0};
  eng::Vec3 stuckFrom_{0};
  float stuckCheck_ = 0;
  float skill_ = 0;
  float moved_ = 0;
  eng::Vec3 lastPos_{0};
  float deathTime_ = -1;
  eng::Quat deathFrom_{1, 0, 0, 0};

 public:
  static void Reflect(eng::ComponentRegistry& r);
};

}  // namespace outbreak
