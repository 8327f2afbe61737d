// The first-person model's pose roll (block, backstab, strafe and sway roll,
// the return to its place while aiming) and its shade when the sun is hidden.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/combat/WeaponBehavior.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/weapons/Ironsights.h"
#include "game/fps/weapons/WeaponPivot.h"

namespace outbreak {

using eng::Color;
using eng::Time;
using eng::Vec3;

namespace {
// How far back along a directional sun's rays the shade line starts: beyond any map.
constexpr float kSunDistance = 1000.f;
// Closer than this to its target, the shade colour settles (no endless tiny writes).
constexpr float kColorSettle = 0.004f;

// The blend moves all four channels by k, then returns the target itself once the widest remaining
// gap is under kColorSettle. A channel at 0.504 heading for 0.5 with k 0.1 has 0.0036 left, so it
// lands on 0.5 exactly.
Color EaseColor(const Color& c, const Color& to, float k) {
  Color out(c.r + (to.r - c.r) * k, c.g + (to.g - c.g) * k, c.b + (to.b - c.b) * k, c.a + (to.a - c.a) * k);
  const float d =
      std::max({std::fabs(to.r - out.r), std::fabs(to.g - out.g), std::fabs(to.b - out.b), std::fabs(to.a - out.a)});
  return d < kColorSettle ? to : out;
}

// Exact float comparison works because EaseColor ends on its target; a tolerance here could leave
// the materials a little behind smoothedColor.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// The order decides: a recent shot beats everything, then the backstab pose, then the block pose,
// and with none of them the roll goes back to 0. Without a player the result is 0 as well.
float WeaponBehavior::PoseRollTarget() const {
  // A swing or shot straightens the model for one fire period.
  if (Time::time() - shootStartTime < fireRate) return 0;
  const FPSPlayer* p = FPSPlayerComponent.get();
  const bool backstab = p && p->canBackstab;
  if (zoomIsBlock && p && p->zoomed) return backstab ? backstabRoll : blockRoll;
  return backstab ? backstabRoll : 0;
}

void WeaponBehavior::PoseRoll() {
  const float dt = Time::deltaTime();
  // Written as negated comparisons so that a NaN time step also returns. While the game is paused
  // nothing below runs and the pose holds.
  if (!(Time::timeScale() > 0) || !(dt > 0) || !weaponMesh) return;
  const float r = PoseRollTarget();
  weapRollAmt = r;
  // The target is given as the current angle plus the shortest difference, so the roll never takes
  // the long way round: from 350 to 10 the damper is sent to 370, not back through 340 degrees.
  weapRollAmtSmoothed = eng::SmoothDamp(
      weapRollAmtSmoothed, weapRollAmtSmoothed + eng::DeltaAngle(weapRollAmtSmoothed, r), rollAngleVel, 0.1f, dt);
  const FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
  // strafeSmoothed feeds on its own last value, so one NaN let in here would stay in it for good.
  const float strafe = walker && std::isfinite(walker->inputX) ? walker->inputX : 0.f;
  // The step covers 14% of the gap at dt 0.02. The cap at 1 keeps a frame longer than 1/7 s from
  // overshooting the input.
  strafeSmoothed += (strafe - strafeSmoothed) * std::min(7.f * dt, 1.f);

  // These defaults stand when there is no Ironsights: no side sway, and the pivot's animation roll
  // at full strength.
  float side = 0, rollBob = 1;
  if (const Ironsights* aim = IronsightsComponent.get()) {
    side = aim->side;
    rollBob = aim->rollBobAmt;
  }
  float pivotRoll = 0, animRoll = 0;
  if (const WeaponPivot* pivot = WeaponPivotComponent.get()) {
    pivotRoll = pivot->animOffset.z;
    animRoll = pivot->angleAnim.z;
  }
  rollRot = initialRollAngle + weapRollAmtSmoothed + side * rollSwayAmt + pivotRoll - strafeSmoothed * strafeRoll -
            animRoll * rollBob;

  eng::Transform* mesh = weaponMesh->transform();
  // RotateAround adds to the present rotation, so it needs the difference and not the absolute
  // angle: at 358 with rollRot 3 the turn is 5. Measuring from the mesh's real angle each frame
  // keeps errors from adding up.
  rollNeutralAngle = eng::DeltaAngle(mesh->localEulerAngles().z, rollRot);
  // Rolling about a point away from the mesh's origin also shifts the mesh. While aiming, that
  // drift is drawn back at 0.05 units a second.
  if (zoomedNow() && !zoomIsBlock)
    mesh->localPosition = eng::MoveTowards(mesh->localPosition, weaponMeshInitalPos, 0.05f * dt);
  // Rolled about the muzzle, so the sights stay where the shots leave.
  eng::Transform* about = muzzleFlash ? muzzleFlash->transform() : shotOrigin.get();
  if (about && std::isfinite(rollNeutralAngle))
    mesh->RotateAround(about->position(), mesh->forward(), rollNeutralAngle);
}

// Gives the far end of the shade line. A directional light has no meaningful position, so the
// point is taken against its rays; other lights use their own position. Without a sun the line has
// zero length.
Vec3 WeaponBehavior::SunPoint(const Vec3& from) const {
  eng::Transform* sun = sunLightObj.get();
  if (!sun) return from;
  if (const eng::Light* l = sun->GetComponent<eng::Light>(); l && l->type == eng::LightType::Directional)
    return from - sun->forward() * kSunDistance;
  return sun->position();
}

// The colour read here becomes the base that each later shade multiplies. A renderer without a
// material gets white, which leaves the tint unchanged.
void WeaponBehavior::CollectShadeMaterials() {
  materialList.clear();
  if (!weaponMesh) return;
  for (eng::MeshRenderer* mr : weaponMesh->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    if (mr == ignoreMeshShading.get()) continue;
    const eng::Material* m = mr->activeMaterial();
    materialList.push_back({eng::Ref<eng::MeshRenderer>(mr), m ? m->color() : Color::White()});
  }
}

// Multiplies from the stored base, never from the colour last written, so repeated writes don't
// darken further: base 0.8 with tint 0.5 gives 0.4 every time.
void WeaponBehavior::WriteShadeColor() {
  for (ShadedMaterial& s : materialList) {
    eng::MeshRenderer* mr = s.renderer.get();
    if (!mr) continue;
    if (eng::Material* m = mr->material())
      m->SetColor("_Color", Color(s.base.r * smoothedColor.r, s.base.g * smoothedColor.g, s.base.b * smoothedColor.b,
                                  s.base.a * smoothedColor.a));
  }
}

void WeaponBehavior::ShadePass() {
  const float dt = Time::deltaTime();
  const float k = std::min(5.f * std::max(dt, 0.f), 1.f);
  const Color before = smoothedColor;
  if (shadeWeapon && sunLightObj) {
    const float now = Time::time();
    // The second test catches a clock that has jumped back; without it the check would wait until
    // time passed the old lastUpdate again.
    if (now - lastUpdate >= updateInterval || now < lastUpdate) {
      lastUpdate = now;
      // With no camera the last litPos is used again.
      if (eng::Transform* cam = mainCamTransform.get()) litPos = cam->position() - cam->up() * 0.25f;
      // In manual mode shaded keeps whatever value it was given, and only the fade below runs.
      if (!manualShadingMode)
        shaded = eng::Physics::Linecast(litPos, SunPoint(litPos), bulletMask, eng::QueryTriggerInteraction::Ignore);
    }
    if (shaded) {
      // Red alone decides whether darkening goes on. EaseColor settles all four channels in the
      // same step, so the test turns false once shadeColor is reached.
      if (smoothedColor.r > shadeColor.r) smoothedColor = EaseColor(smoothedColor, shadeColor, k);
    } else {
      smoothedColor = EaseColor(smoothedColor, Color::White(), k);
    }
  } else {
    // With shading off or no sun the model fades back to its base colours instead of jumping
    // there.
    smoothedColor = EaseColor(smoothedColor, Color::White(), k);
    shaded = false;
  }
  if (!SameColor(before, smoothedColor)) WriteShadeColor();
}

}  // namespace outbreak
