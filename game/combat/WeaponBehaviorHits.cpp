// What a hit does (bodies pushed, bots, zombies, partners and scenery
// damaged, impact effects, floating damage numbers) and the visual feedback
// of each shot: muzzle flash and light, smoke, tracers and spent shells.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/combat/PlayerWeapons.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fps/ai/IDamageable.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/effects/ImpactEffects.h"
#include "game/fps/effects/MuzzleFlashLook.h"
#include "game/fps/effects/ObjectPool.h"
#include "game/fps/effects/ShellEjector.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/weapons/WeaponPivot.h"

namespace outbreak {

using eng::Time;
using eng::Vec3;

namespace {

float Now() { return Time::time(); }

// Particles a puff emits: its rate, to the nearest integer with halves to even.
int BurstOf(const eng::ParticleSystem& p) { return static_cast<int>(std::nearbyint(p.settings().rateOverTime)); }

// The flash's tint at its fading alpha: it draws at full strength and is
// gone within a few frames (see MuzzleFlashBrightness).
void SetAlpha(eng::MeshRenderer* r, eng::Color c, float alpha) {
  if (!r) return;
  if (eng::Material* m = r->material()) {
    c.a = MuzzleFlashBrightness(alpha);
    m->SetColor("_TintColor", c);
  }
}

// An exact test, since an offset left at zero is read as not set by the muzzle, smoke and tracer
// code.
bool IsZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

// ---- hits ---------------------------------------------------------------------------

void WeaponBehavior::HitObject(const eng::RaycastHit& hit, const Vec3& directionArg, bool isSecondCast) {
  // Deals with a single hit from any of the casts: pushes the body, offers the damage, then shows
  // the impact. directionArg need not be of unit length, as RayHitWithWater passes the sum of two
  // directions, so its length also scales the push.
  isNeedBloodEffect = true;
  eng::Collider* col = hit.collider;
  if (!col) return;
  eng::GameObject* obj = col->gameObject();

  eng::Rigidbody* rb = hit.rigidbody ? hit.rigidbody : col->attachedRigidbody();
  if (rb && rb->useGravity) {
    // A shorter physics step gives a larger force to make up for the shorter time it acts: force
    // 100 is scaled to 50 at a step of 0.02 and to 100 at 0.01. The fallback avoids a division by
    // zero.
    const float step = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
    rb->AddForceAtPosition(directionArg * (static_cast<float>(force) / (step * 100.f)), hit.point);
  }

  // Set again for each hit, because the amount really dealt overwrites it below and would
  // otherwise carry over to the next pellet.
  damageAmt = meleeActive ? offhandMeleeDamage : static_cast<float>(damage);
  FPSPlayer* player = FPSPlayerComponent.get();
  auto hitMarker = [player] {
    if (player) player->UpdateHitTime();
  };
  // Whatever was struck decides whether and how it takes the shot: flesh
  // rolls the amount by +-5 and shows numbers, props show the hit marker.
  DamageInfo shot;
  shot.amount = damageAmt;
  shot.spread = 5.f;
  shot.point = hit.point;
  shot.attackerPosition = transform()->position();
  shot.attacker = gameObject();
  shot.byPlayer = true;
  shot.killType = KillType::ShotGun;
  shot.source = DamageSource::Shot;
  shot.hitCollider = col;
  // When the target takes no damage this block is skipped, and the impact effect below still
  // shows. Only a result with noImpact suppresses it.
  if (const DamageResult r = Damage(obj, shot); r.taken) {
    damageAmt = r.amount;
    if (r.hitMarker || r.enemyHit) hitMarker();
    if (r.enemyHit) Events().TriggerEvent<bool, bool>(EventStringEnum::OnHitMarker, r.killed, r.headHit);
    // Both amounts are passed, the one dealt and the one asked for, because their comparison picks
    // the colour of the number.
    if (r.damageNumbers) ShowBloodText(r.amount, shot.amount, hit);
    if (r.noImpact) isNeedBloodEffect = false;
  }

  if (isSecondCast || !isNeedBloodEffect) return;
  ImpactEffects* fx = ImpactEffects::instance.get();
  if (!fx) return;
  const bool melee = isMeleeWeapon() || meleeActive;
  // The hit boxes of zombies and soldiers carry no tag: the character layer
  // makes them flesh, as it does for the effect the picker chooses.
  if (ImpactEffects::IsFlesh(col)) {
    ++hitCount;
    // Of eight pellets in flesh, three show an impact and one leaves a splat; FireOneShot sets the
    // count back for the next shot.
    if (hitCount <= 3) {
      // Draws the effect 0.2 units back towards the viewer, so it is not buried in the body.
      const Vec3 back = mainCamTransform ? mainCamTransform->forward() * 0.2f : Vec3(0);
      fx->Impact(col, hit.point - back, false, melee, hit.normal);
      // One splat per shot: a shotgun's pellets would paint the wall at once.
      if (hitCount == 1) fx->BloodDecal(hit.point, directionArg);
    }
  } else if (NeedBulletHole) {
    fx->Impact(col, hit.point, false, melee, hit.normal);
    // Triggers have no solid surface to carry a mark.
    if (!col->isTrigger) fx->BulletMark(hit, melee);
  }
}

// Shows a pooled number at the hit that faces the camera, fades in and drifts to one side. Scale
// and rotation must be set before the path is built, because the path points are worked out in the
// number's own space.
void WeaponBehavior::ShowBloodText(float amount, float oldDamage, const eng::RaycastHit& hit) {
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) return;
  eng::GameObject* obj = pool->Spawn(kDamageTextPoolSlot, hit.point, eng::Quat(1, 0, 0, 0));
  if (!obj) return;
  eng::Transform* t = obj->transform();
  // A reused number may still carry the tweens of its last life.
  eng::Tween::KillAll(t);
  eng::Text* text = nullptr;
  if (eng::Transform* c = t->Find("Text")) text = c->GetComponent<eng::Text>();
  if (!text) text = obj->GetComponentInChildren<eng::Text>(true);
  if (text) eng::Tween::KillAll(text);

  if (eng::Transform* cam = mainCamTransform.get()) {
    const Vec3 toCam = cam->position() - hit.point;
    // Keeps far numbers readable: at 12 units the scale is 2, and within 6 units it stays at 1.
    const float k = std::max(glm::length(toCam) / 6.f, 1.f);
    t->localScale = Vec3(k, k, 1);
    // Its face to the camera, the text reading left to right.
    if (glm::length(toCam) > 1e-5f) t->SetRotation(eng::LookRotation(-toCam, cam->up()));
  }

  if (text) {
    text->text = std::to_string(static_cast<int>(amount));
    // Orange when the roll reached the amount asked for, white when it fell short: of 40 asked, 42
    // is orange and 38 white. Alpha starts at 0 because the sequence below fades it in.
    eng::Color c = amount < oldDamage ? eng::Color(1, 1, 1, 0) : eng::Color(1, 0.3137255f, 0, 0);
    text->color = c;
    // The tween callbacks outlive this call, so they hold a checked reference and do nothing once
    // the text is gone.
    eng::Ref<eng::Text> tr(text);
    auto getA = [tr] { return tr ? tr->color.a : 0.f; };
    auto setA = [tr](float a) {
      if (tr) tr->color.a = a;
    };
    eng::Sequence seq = eng::Sequence::Create();
    seq.Append(eng::Tween::To(getA, setA, 1.f, 0.4f).SetTarget(text))
        .AppendInterval(0.5f)
        .Append(eng::Tween::To(getA, setA, 0.f, 0.6f).SetTarget(text));
    seq.SetTarget(text);
  }

  // One side is drawn for both points, so the number rises and then sinks in an arc to the left or
  // the right and does not zigzag.
  const float side = eng::Random::value() < 0.5f ? -1.f : 1.f;
  std::vector<Vec3> path = {
      t->TransformPoint(Vec3(0, 0, 0)),
      t->TransformPoint(Vec3(side * eng::Random::Range(0.2f, 0.5f), 0.2f, 0)),
      t->TransformPoint(Vec3(side * eng::Random::Range(0.5f, 0.8f), eng::Random::Range(-0.2f, 0.f), 0)),
  };
  eng::Tween::Path(t, std::move(path), 1.f).SetEase(eng::Ease::Linear);

  // The pool runs the return, so a weapon put away meanwhile leaves no number behind.
  pool->StartRoutine(Disappear(eng::Ref<eng::GameObject>(obj)), "Disappear");
}

eng::Routine WeaponBehavior::Disappear(eng::Ref<eng::GameObject> textObj) {
  // Waits out the one-second path, then gives the number back. The routine works from its argument
  // and the pool, since it may run on after the weapon is put away, and the checks below keep a
  // number from being returned twice.
  co_await eng::Wait(1.f);
  eng::GameObject* g = textObj.get();
  ObjectPool* pool = ObjectPool::instance.get();
  if (!g || !pool) co_return;
  if (PooledObject* p = g->GetComponent<PooledObject>(); p && p->inPool()) co_return;  // already back
  eng::Tween::KillAll(g->transform());
  if (eng::Text* text = g->GetComponentInChildren<eng::Text>(true)) eng::Tween::KillAll(text);
  pool->Return(kDamageTextPoolSlot, g);
}

// ---- shot feedback --------------------------------------------------------------------

eng::Routine WeaponBehavior::MuzzFlash() {
  while (!muzzActive && thirdPerson() && !reloading()) co_await eng::NextFrame();
  // First person comes straight here, while third person has waited for muzzActive or a reload.
  // Without a flash renderer there is no light or smoke either.
  eng::MeshRenderer* flash = muzzleFlash.get();
  if (!flash) co_return;
  FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  const bool underWater = walker && walker->holdingBreath;
  eng::Transform* cam = mainCamTransform.get();
  if (!underWater) {
    // The light is for first person only. muzzleLightLevel_ is the working level that
    // MuzzleFlashFade lowers, so the configured intensity stays untouched.
    if (eng::Light* l = muzzleLightObj.get(); l && !thirdPerson()) {
      l->intensity = muzzleLightIntensity;
      l->SetEnabled(true);
      muzzleLightLevel_ = muzzleLightIntensity;
    }
    if (cam) {
      // Zoomed, the puff sits on the line of sight and uses only the forward distance and
      // offset.z; from the hip a set offset is laid out along the camera's axes.
      auto puff = [&](eng::ParticleSystem* p, const Vec3& offset, float forward, float alpha, bool tint) {
        if (!p) return;
        // No offset set: the puff leaves the muzzle itself, not the middle of the view.
        Vec3 at = IsZero(offset) && !zoomedNow() ? MuzzlePoint()
                  : zoomedNow() ? cam->position() + cam->forward() * forward + weaponLookDirection * offset.z
                                : cam->position() + cam->right() * offset.x + cam->up() * offset.y +
                                      cam->forward() * forward + weaponLookDirection * offset.z;
        p->transform()->SetPosition(at);
        if (tint && p->material) {
          eng::Color c = p->material->GetColor("_TintColor");
          c.a = alpha;
          p->material->SetColor("_TintColor", c);
        }
        // Halves go to the even number: a rate of 2.5 emits 2 particles and 3.5 emits 4.
        p->Emit(BurstOf(*p));
      };
      if (useMuzzleSmoke) puff(muzzleSmokeParticles.get(), muzzleSmokeOffset, smokeForward, muzzleSmokeAlpha, true);
      if (useFlameFire) puff(flameFireParticles.get(), FlameFireOffset, FlameFireForward, 1, false);
    }
    // Smoke needs enough shots behind it, and barrelSmokeActive keeps a second routine from
    // running beside the first.
    if (useBarrelSmoke && bulletsJustFired >= barrelSmokeShots && !barrelSmokeActive && barrelSmokeParticles)
      StartRoutine(BarrelSmoke(), "BarrelSmoke");
  }
  eng::Color c = eng::Color::White();
  if (underWater)
    if (PlayerWeapons* pw = PlayerWeaponsComponent.get()) c = pw->waterMuzzleFlashColor;
  flashColor_ = c;
  // A starting alpha of 0.5 with a muzzleFlashReduction of 5 is gone in 0.1 s.
  flashAlpha_ = eng::Random::Range(0.4f, 0.5f);
  SetAlpha(flash, c, flashAlpha_);
  flash->SetEnabled(true);
  flashShown_ = true;
  // The light's delay in MuzzleFlashFade is measured from here.
  flashShownAt_ = Now();
  eng::Transform* ft = flash->transform();
  Vec3 e = ft->localEulerAngles();
  // A random roll keeps flashes in quick succession from looking the same.
  e.z = eng::Random::Range(0.f, 359.999f);
  ft->SetLocalEulerAngles(e);
}

// Fades flash and light by elapsed time, each on its own: the flash at once, the light only after
// muzzleLightDelay. The renderer and the light are switched off when they reach zero.
void WeaponBehavior::MuzzleFlashFade() {
  const float dt = Time::deltaTime();
  if (flashShown_) {
    eng::MeshRenderer* flash = muzzleFlash.get();
    flashAlpha_ -= muzzleFlashReduction * dt;
    if (!flash || flashAlpha_ <= 0) {
      flashAlpha_ = 0;
      flashShown_ = false;
      if (flash) flash->SetEnabled(false);
    } else {
      SetAlpha(flash, flashColor_, flashAlpha_);
    }
  }
  if (eng::Light* l = muzzleLightObj.get(); l && l->enabled() && Now() - flashShownAt_ > muzzleLightDelay) {
    muzzleLightLevel_ -= muzzleLightReduction * dt;
    if (muzzleLightLevel_ <= 0) {
      muzzleLightLevel_ = 0;
      l->intensity = 0;
      l->SetEnabled(false);
    } else {
      l->intensity = muzzleLightLevel_;
    }
  }
}

eng::Routine WeaponBehavior::BarrelSmoke() {
  // Ties the flag to the life of the routine. It is lowered on every co_return and also when the
  // routine is destroyed while waiting; a flag left up would keep MuzzFlash from starting the
  // smoke again.
  struct Active {
    bool& flag;
    explicit Active(bool& f) : flag(f) { flag = true; }
    ~Active() { flag = false; }
  } active(barrelSmokeActive);
  co_await eng::Wait(0.45f);
  float left = barrelSmokeDuration;
  while (left > 0) {
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    // A strike, a sprint or an offhand throw ends the smoke for good, while continued fire only
    // pauses it.
    if (meleeActive || (walker && walker->sprintActive) || offhandThrowActive()) co_return;
    eng::ParticleSystem* p = barrelSmokeParticles.get();
    eng::Transform* cam = mainCamTransform.get();
    if (!p || !cam) co_return;
    const bool paused = fireHeld() && Now() - shootStartTime < 0.1f;
    if (!paused) {
      const Vec3& o = barrelSmokeOffset;
      p->transform()->SetPosition(IsZero(o) ? MuzzlePoint()
                                            : cam->position() + cam->right() * o.x + cam->up() * o.y +
                                                  cam->forward() * smokeForward + weaponLookDirection * o.z);
      p->Emit(1);
      // Only frames that emit use up the duration, so firing on postpones the rest of the smoke
      // instead of shortening it.
      left -= Time::deltaTime();
    }
    co_await eng::NextFrame();
  }
}

// Tries the flash renderer, then shotOrigin, then the stored origin, so smoke and tracers have a
// starting point on weapons that lack a flash.
Vec3 WeaponBehavior::MuzzlePoint() const {
  if (eng::MeshRenderer* f = muzzleFlash.get()) return f->transform()->position();
  if (eng::Transform* t = shotOrigin.get()) return t->position();
  return origin;
}

// The same condition on which MuzzFlash and SpawnShell wait, so flash, tracer and shell appear
// together in third person.
bool WeaponBehavior::TracerWaits() const { return !muzzActive && thirdPerson() && !reloading(); }

// Draws the streak for one shot. Third person starts at smokePositionTP; first person starts at
// the muzzle unless an offset is set or the view is zoomed.
void WeaponBehavior::EmitTracer(Vec3 direction, float reach) {
  ImpactEffects* fx = ImpactEffects::instance.get();
  eng::Transform* cam = mainCamTransform.get();
  if (!fx || !cam) return;
  if (thirdPerson()) {
    const Vec3 start = smokePositionTP ? smokePositionTP->position() : origin;
    fx->Tracer(lookDirection + direction, start, tracerDistTp, tracerSwimDist, true);
    return;
  }
  const Vec3 along = weaponLookDirection + direction;
  const Vec3 ray = dzZooming() ? along : direction;  // as the cast went
  // The length test protects the normalize below from a zero ray.
  if (IsZero(tracerOffset) && !zoomedNow() && glm::length(ray) > 1e-6f) {
    // From the muzzle to where the shot struck (or to its range): a streak
    // drawn along the line of sight from the eye would be seen end on.
    const Vec3 start = MuzzlePoint();
    // A hit gives the true distance; on a miss reach is 0 and tracerDist stands in, or the
    // weapon's range when that is not set either.
    const float far = reach > 0 ? reach : (tracerDist > 0 ? tracerDist : static_cast<float>(range));
    const Vec3 end = cam->position() + glm::normalize(ray) * far;
    const Vec3 toEnd = end - start;
    const float length = glm::length(toEnd);
    // The streak stops at the hit or at tracerDist, whichever is nearer: with tracerDist 50, a hit
    // 12 from the muzzle gives 12 and one at 80 gives 50.
    if (length > 1e-3f)
      fx->Tracer(toEnd, start, tracerDist > 0 ? std::min(length, tracerDist) : length, tracerSwimDist, true);
    return;
  }
  const Vec3 start = zoomedNow() ? cam->position() + cam->forward() * smokeForward
                                 : cam->position() + cam->right() * tracerOffset.x + cam->up() * tracerOffset.y +
                                       cam->forward() * smokeForward + weaponLookDirection * tracerOffset.z;
  fx->Tracer(along, start, tracerDist, tracerSwimDist, true);
}

// Takes its arguments by value, because the routine may wait past the end of the call whose
// direction it was given.
eng::Routine WeaponBehavior::EmitTracers(Vec3 direction, float reach) {
  while (TracerWaits()) co_await eng::NextFrame();
  EmitTracer(direction, reach);
}

eng::Routine WeaponBehavior::SpawnShell() {
  while (!muzzActive && thirdPerson() && !reloading()) co_await eng::NextFrame();
  if (shellEjectDelay > 0) co_await eng::Wait(shellEjectDelay);
  ObjectPool* pool = ObjectPool::instance.get();
  if (!pool) co_return;
  const bool tp = thirdPerson();
  WeaponPivot* pivot = WeaponPivotComponent.get();
  const bool dz = pivot && pivot->deadzoneZooming;
  // Third person has its own ejection point. The zoomed point serves ordinary zoom only; deadzone
  // zoom keeps the hip point.
  eng::Transform* point = nullptr;
  if (tp)
    point = shellEjectPositionTP.get();
  else if (zoomedNow() && shellEjectPositionZoom && !dz)
    point = shellEjectPositionZoom.get();
  else
    point = shellEjectPosition.get();
  if (!point) co_return;
  eng::GameObject* shell = pool->Spawn(shellRBPoolIndex, point->position(), point->rotation());
  if (!shell) co_return;
  ShellEjector* ejector = shell->GetComponent<ShellEjector>();
  if (!ejector) co_return;  // stays where it was spawned
  // Keeps its place in the world but moves with the weapon from now on, so the shell does not lag
  // behind a turning player.
  if (point->parent()) shell->transform()->SetParent(point->parent(), true);
  Vec3 scale = shellScale;
  // In third person a shellScale of 4 shrinks to 2.6 and one of 1 grows to 1.5.
  if (tp) scale *= shellScale.x > 3 ? 0.65f : 1.5f;
  shell->transform()->localScale = scale;
  const float u = eng::Random::value(), v = eng::Random::value(), w = eng::Random::value();
  // Each axis varies by itself, so shells do not land in one heap: a shellSide of 1 gives 0.7 to
  // 1.1, a shellUp of 1 gives 0.6 to 1.1.
  const Vec3 local(shellSide * (0.7f + 0.4f * u), shellUp * (0.6f + 0.5f * v), shellForward * (0.4f + 0.2f * w));
  Vec3 impulse = (tp ? point->TransformDirection(local) : transform()->TransformDirection(local)) * shellForce;
  if (tp && shellScale.x < 3) impulse *= 1.5f;
  if (eng::Rigidbody* rb = shell->GetComponent<eng::Rigidbody>()) rb->AddForce(impulse, eng::ForceMode::Impulse);
  // Set before InitializeShell so that the duration is in place when the shell starts its life.
  // The pool index goes along to tell the ejector which pool the shell came from.
  ejector->shellDuration = static_cast<float>(shellDuration);
  ejector->InitializeShell(playerObj.get(), gameObject(), shellRBPoolIndex, dz);
}

}  // namespace outbreak
