#pragma once
// The look of hits: particles where a shot lands (flesh in the player's
// chosen blood colour, sparks and dust by surface), bullet marks that stay a
// while, fade and are reused (never more than maxBulletMarks at once), shot
// tracers, blood splats on the floor and walls near a body hit (limited to
// maxBloodDecals like the marks), and the exploding zombie's burst. Every
// effect except the tracer comes from the object pool; slots are fields so a
// map can swap them.
//
// Surfaces come from the hit collider's tag: "Flesh", "Metal", "Wood",
// "Dirt", "Water", "Glass"; anything else is the default (concrete) surface.
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

namespace eng {
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FPSRigidBodyWalker;

enum class SurfaceKind { Default, Flesh, Metal, Wood, Dirt, Water, Glass };

class ImpactEffects : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<ImpactEffects> instance;

  // Pool slots (see ObjectPool.h).
  int fleshImpactIndex = 7;
  int defaultImpactIndex = 8;
  int metalImpactIndex = 9;
  int woodImpactIndex = 10;
  int dirtImpactIndex = 11;
  int waterImpactIndex = 12;
  int glassImpactIndex = 13;
  int meleeImpactIndex = 14;  // a blade or a rifle butt on anything but flesh
  int bulletMarkIndex = 4;
  int meleeMarkIndex = 5;
  int explosionIndex = 17;
  int bloodDecalIndex = 19;

  int maxBulletMarks = 40;      // the oldest mark is reused beyond this
  float markOffset = 0.01f;     // lift off the surface against z-fighting
  float impactLifetime = 1.5f;  // fallback when an impact template has no EffectLifetime

  // Blood splats: on what lies behind the body along the shot within
  // bloodDecalReach, else on the floor below within bloodDecalDrop. Only the
  // map's static geometry (bloodDecalMask) takes them.
  int maxBloodDecals = 24;
  float bloodDecalReach = 2.5f;
  float bloodDecalDrop = 2.5f;
  int bloodDecalMask = 1;

  // Tracers. A length handed in of 0 or less uses these ranges.
  float tracerRange = 100.f;
  float swimTracerRange = 8.f;  // shots fired with the player's eyes under water
  eng::TracerStyle playerTracer;
  eng::TracerStyle npcTracer{3.f, 100.f, 250.f, 0.05f, eng::Color{1.f, 0.45f, 0.3f, 0.9f}, 0.3f, true};
  // Read for the under-water test; found through the main camera when unset.
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;

  // Particles at `point` facing along `normal`, chosen by the collider's
  // surface (colliders on the character layer count as flesh whatever their
  // tag). `melee`, and `enemyAttack` (a character's strike), swap bullet
  // sparks for a dull knock on anything but flesh and water. A null collider
  // uses the default surface.
  void Impact(eng::Collider* hitCollider, const eng::Vec3& point, bool enemyAttack, bool melee,
              const eng::Vec3& normal);
  // A mark on the surface the hit record describes, parented to what was hit
  // so it moves with it. Flesh, water and triggers take no mark.
  void BulletMark(const eng::RaycastHit& hit, bool melee);
  // A streak from `start` along `direction`; `length` in air, `swimLength`
  // when the player's eyes are under water (player shots only).
  void Tracer(const eng::Vec3& direction, const eng::Vec3& start, float length, float swimLength, bool isPlayer);
  // A splat of the blood colour near a body hit at `point` by a shot along
  // `direction`. Returns the splat, or null when no surface was near.
  eng::GameObject* BloodDecal(const eng::Vec3& point, const eng::Vec3& direction);
  // The exploding zombie's burst, and the blast of the pooled grenades.
  void ZombieExplosionEffect(const eng::Vec3& center);

  // From the stored "BloodColor" setting: 0 green, 1 blue, 2 red; any other
  // stored value is logged once and reads as green.
  static eng::Color BloodColor();
  static eng::Color BloodColorOf(int setting);
  static SurfaceKind SurfaceOf(const eng::Collider* c);
  // Flesh by the same rule the picker uses: tagged "Flesh", or on the
  // character layer. Shots count their flesh impacts by it.
  static bool IsFlesh(const eng::Collider* c) { return SurfaceOf(c) == SurfaceKind::Flesh; }
  static constexpr int kCharacterLayer = 13;

  int activeMarkCount() const;
  int activeBloodDecalCount() const;
  // The tracer made by the last Tracer call (null when none was shown).
  eng::GameObject* lastTracer() const { return lastTracer_.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  int SlotFor(SurfaceKind kind, bool melee) const;
  bool EyesUnderWater();
  std::deque<eng::Ref<eng::GameObject>> marks_;        // oldest first
  std::deque<eng::Ref<eng::GameObject>> bloodDecals_;  // oldest first
  eng::Ref<eng::GameObject> lastTracer_;
  // Tracers are fired again once done, so held fire makes no new objects.
  std::vector<eng::Ref<eng::GameObject>> tracers_;
  size_t nextTracer_ = 0;
};

// Returns its object to the pool `lifetime` seconds after each activation
// (impact particles, explosion bursts). With fadeTime above 0 the object's
// mesh colours fade out over the last fadeTime seconds (bullet marks).
class EffectLifetime : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float lifetime = 1.5f;
  float fadeTime = 0.f;

  float age() const { return age_; }
  // 1 until the fade starts, then down to 0.
  float alpha() const { return alpha_; }
  // Gives every renderer of the effect this colour (a blood splat in the
  // chosen colour); the fade then runs from it.
  void SetTint(const eng::Color& c);
  void OnEnable() override;
  void Update() override;

 private:
  void Fade(float alpha);
  void Scan();
  struct Tint {
    eng::Ref<eng::MeshRenderer> renderer;
    eng::Color color;
  };
  std::vector<Tint> tints_;  // each renderer's own colour, read once
  bool scanned_ = false;
  float age_ = 0;
  float alpha_ = 1;
};

}  // namespace outbreak
