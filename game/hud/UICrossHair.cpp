#include "game/hud/UICrossHair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/CharacterDamage.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/InputControl.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/hud/CrosshairGraphic.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

// Looks up through the parents, so a collider on a limb counts for the character that owns it. No
// collider, no CharacterDamage or no hit points left gives false.
bool LivingCharacter(const eng::Collider* c) {
  if (!c) return false;
  const CharacterDamage* cd = c->GetComponentInParent<CharacterDamage>();
  return cd && cd->hitPoints > 0;
}

}  // namespace

// The graphic's colour is saved here, before UpdatePicture starts to overwrite it. ChangeAimStyle
// is called directly because the event only reports later changes of the setting.
void UICrossHair::Awake() {
  rect_ = transform();
  image_ = GetComponent<CrosshairGraphic>();
  if (image_) defaultColor_ = image_->color;
  localScale_ = transform()->localScale;
  FindReferences();
  ChangeAimStyle();
}

void UICrossHair::Start() {
  Subscribe(true);
  // A screen-overlay canvas has no camera: its centre is the screen's, in pixels.
  if (eng::Camera* c = hairCrossCamera.get()) {
    // The crosshair's depth in front of its camera, so that the centre is taken on the same plane.
    eng::Vec3 local = c->transform()->InverseTransformPoint(transform()->position());
    m_ScreenCenter = c->ViewportToWorldPoint(eng::Vec3(0.5f, 0.5f, local.z));
  } else {
    m_ScreenCenter = eng::Vec3(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f, 0);
  }
}

void UICrossHair::OnDisable() {
  // A crosshair that stops looking must not leave the trigger held.
  if (outbreak::InputControl* in = InputControl.get()) in->autoShoot = false;
  m_Tracking = false;
}

// The dispatcher holds this pointer, so it must let go before the object dies. Disabling does not
// unsubscribe, so a setting changed meanwhile still arrives.
void UICrossHair::OnDestroy() { Subscribe(false); }

// listening_ makes repeated calls harmless: the listener is added once and removed only if it was
// added.
void UICrossHair::Subscribe(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (on)
    Events().AddEventListener(EventStringEnum::OnAimChanged, this, &UICrossHair::ChangeAimStyle);
  else
    Events().RemoveEventListener(EventStringEnum::OnAimChanged, this, &UICrossHair::ChangeAimStyle);
}

void UICrossHair::ChangeAimStyle() {
  AssistedTargetingRadius = ArchiveData::GetInstance().GetAutoAimIsOn() ? 2.f : 0.f;
}

void UICrossHair::FindReferences() {
  if (!m_PlayerCamera) m_PlayerCamera = eng::Camera::main();
  eng::Camera* cam = m_PlayerCamera.get();
  if (!cam) return;
  CameraControl* cc = cam->GetComponentInParent<CameraControl>();
  if (!player) {
    eng::GameObject* p = cc ? cc->playerObj.get() : nullptr;
    player = p ? p->GetComponent<FPSPlayer>() : cam->GetComponentInParent<FPSPlayer>();
  }
  FPSPlayer* fp = player.get();
  if (!smoothLook)
    smoothLook =
        fp && fp->MouseLookComponent ? fp->MouseLookComponent.get() : cam->GetComponentInParent<SmoothMouseLook>();
  if (!InputControl && fp)
    InputControl = fp->InputComponent ? fp->InputComponent.get() : fp->GetComponent<outbreak::InputControl>();
  if (!PlayerWeaponsComponent) {
    eng::GameObject* wo = cc ? cc->weaponObj.get() : nullptr;
    PlayerWeapons* pw = wo ? wo->GetComponent<PlayerWeapons>() : nullptr;
    if (!pw && fp) pw = fp->GetComponentInChildren<PlayerWeapons>(true);
    PlayerWeaponsComponent = pw;
  }
}

WeaponBehavior* UICrossHair::CurrentWeapon() {
  WeaponBehavior* wb = player ? AsWeaponBehavior(player->WeaponBehaviorComponent) : nullptr;
  if (!wb && PlayerWeaponsComponent) wb = PlayerWeaponsComponent->CurrentWeaponBehaviorComponent.get();
  WeaponBehaviorComponent = wb;
  return wb;
}

// True only when both the touch stick and the input fields are at exactly zero. TrackEnemy turns
// the view only then, so the assist does not steer a player who is walking.
bool UICrossHair::MovementIdle() const {
  if (eng::TouchControls::GetAxis("moveJoystick", "Vertical") != 0.f ||
      eng::TouchControls::GetAxis("moveJoystick", "Horizontal") != 0.f)
    return false;
  // Keys and the gamepad's stick move the player through the same fields.
  const outbreak::InputControl* in = InputControl.get();
  return !in || (in->moveX == 0.f && in->moveY == 0.f);
}

void UICrossHair::Update() {
  if (!player || !InputControl || !m_PlayerCamera || !smoothLook) FindReferences();
  // The window may change size; an overlay's centre follows it.
  if (!hairCrossCamera) m_ScreenCenter = eng::Vec3(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f, 0);
  WeaponBehavior* wb = CurrentWeapon();
  m_Interacting = wb && wb->NeedAssit;
  FPSPlayer* fp = player.get();
  bool active = m_Interacting && fp && fp->hitPoints >= 1.f;
  if (active) {
    // Counts frames weighted by the time scale, not seconds. If updateTimeSpeed were 3, the search
    // would run on every fourth frame at normal speed (2, 1, 0, -1) and on every seventh at half
    // speed. At a time scale of 0 the count stands still.
    updateTime -= eng::Time::timeScale();
    if (updateTime < 0) {
      updateTime = updateTimeSpeed;
      EnemyCheck();
      if (m_CurrentTrackedEnemy) TrackEnemy();
    }
  }
  // Tested on each frame, so the fire stops as soon as the target dies and not at the next search.
  bool alive = m_CurrentTrackedEnemy && TrackedEnemyAlive();
  m_Tracking = active && alive;
  // Written on each frame, false included, which releases the trigger when the target, the
  // weapon's assistance or the setting goes away.
  if (outbreak::InputControl* in = InputControl.get())
    in->autoShoot = m_Tracking && ArchiveData::GetInstance().GetAutoShootIsOn();
  UpdatePicture(active);
}

bool UICrossHair::TrackedEnemyAlive() const {
  eng::Transform* t = m_CurrentTrackedEnemy.get();
  if (!t) return false;
  const CharacterDamage* cd = t->GetComponentInParent<CharacterDamage>();
  return cd && cd->hitPoints > 0;
}

void UICrossHair::EnemyCheck() {
  m_CurrentTrackedEnemy = nullptr;
  WeaponBehavior* wb = CurrentWeapon();
  if (!wb) return;
  if (player && player->zoomed && wb->zoomIsBlock) return;
  eng::Camera* cam = m_PlayerCamera.get();
  if (!cam) return;
  eng::Vec3 origin = cam->transform()->position();
  eng::Vec3 dir = cam->transform()->forward();
  float range = wb->range;
  if (!(range > 0) || !std::isfinite(range)) return;
  constexpr auto kNoTriggers = eng::QueryTriggerInteraction::Ignore;

  eng::RaycastHit hit;
  if (eng::Physics::Raycast(origin, dir, hit, range, sightMask, kNoTriggers) && LivingCharacter(hit.collider)) {
    m_CurrentTrackedEnemy = hit.collider->transform();
    return;
  }
  bool found = AssistedTargetingRadius > 0
                   ? eng::Physics::SphereCast(origin, AssistedTargetingRadius, dir, hit, range, EnemyMask, kNoTriggers)
                   : eng::Physics::Raycast(origin, dir, hit, range, EnemyMask, kNoTriggers);
  if (!found || !hit.collider) return;
  // The sphere reaches round corners: take it only when a line from the eye
  // gets to it. The point the sphere touched lies on an edge of the hit box,
  // where a line to it can graze past (big or turned bodies); so the lines
  // go to points inside the box: its centre, and the point of the box nearest
  // the aim line pulled a little inwards. Cover in front of both refuses it.
  eng::Collider* touched = hit.collider;
  const eng::Vec3 centre = touched->bounds().center;
  const eng::Vec3 onAim = origin + dir * std::max(0.f, glm::dot(hit.point - origin, dir));
  const eng::Vec3 nearest = touched->ClosestPoint(onAim);
  const eng::Vec3 inside = nearest + (centre - nearest) * 0.25f;
  for (const eng::Vec3& target : {centre, inside, hit.point}) {
    eng::Vec3 to = target - origin;
    float len = glm::length(to);
    if (!(len > 1e-4f)) continue;
    // A little past the point, so the line cannot stop just short of the body.
    eng::Vec3 end = target + to / len * 0.1f;
    eng::RaycastHit sight;
    if (eng::Physics::Linecast(origin, end, sight, sightMask, kNoTriggers) && LivingCharacter(sight.collider)) {
      m_CurrentTrackedEnemy = touched->transform();
      return;
    }
  }
}

// Works out where the enemy appears on the crosshair's canvas, then turns the view part of the way
// toward its body. The screen position is updated even when the player moves; the turn is not.
void UICrossHair::TrackEnemy() {
  eng::Transform* target = m_CurrentTrackedEnemy.get();
  eng::Camera* cam = m_PlayerCamera.get();
  if (!target || !cam) return;
  eng::Collider* col = target->GetComponent<eng::Collider>();
  eng::Bounds b = col ? col->bounds() : eng::Bounds{target->position(), eng::Vec3(0)};
  // Halfway between the centre and the top of the bounds: a box from 0 to 2 metres has its centre
  // at 1 and a half height of 1, which gives 1.5.
  head = b.center + eng::Vec3(0, b.extents.y * 0.5f, 0);
  viewportPos = cam->WorldToViewportPoint(head);
  if (eng::Camera* hc = hairCrossCamera.get())
    m_CrosshairNextPosition = hc->ViewportToWorldPoint(eng::Vec3(viewportPos.x, viewportPos.y, m_ScreenCenter.z));
  else
    m_CrosshairNextPosition = cam->ViewportToScreenPoint(eng::Vec3(viewportPos.x, viewportPos.y, 0));

  SmoothMouseLook* look = smoothLook.get();
  if (!look || !MovementIdle()) return;
  // Turn toward the body of the enemy: the first collider under the
  // character that owns the hit box (not the scene root it may hang under).
  CharacterDamage* cd = target->GetComponentInParent<CharacterDamage>();
  eng::Collider* body = cd ? cd->GetComponentInChildren<eng::Collider>() : nullptr;
  eng::Vec3 aimAt = body ? body->bounds().center : b.center;
  eng::Vec3 eye = cam->transform()->position();
  eng::Vec3 to = aimAt - eye;
  float len = glm::length(to);
  if (!(len > 1e-3f) || !std::isfinite(len)) return;
  // Start from the aimed view, not the shown one: the shown one carries the
  // recoil, which SetRo keeps on top and would count twice.
  float yaw = look->rotationX * eng::kDeg2Rad, pitch = look->rotationY * eng::kDeg2Rad;
  // Unit vector of the two angles: yaw 0 and pitch 0 look along +z, yaw 90 along +x, and a
  // positive pitch looks up.
  eng::Vec3 aimed{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  eng::Quat from = eng::LookRotation(aimed);
  eng::Quat toward = eng::LookRotation(to / len);
  // The share of the remaining turn taken in this step: 0.02 seconds at a MoveSpeed of 5 gives a
  // tenth. The clamp keeps a long frame from turning past the target.
  float t = eng::Clamp01(eng::Time::deltaTime() * MoveSpeed);
  newRotation = glm::slerp(from, toward, t);
  look->SetRo(newRotation);
}

void UICrossHair::UpdatePicture(bool active) {
  CrosshairGraphic* g = image_.get();
  if (!g) return;
  FPSPlayer* fp = player.get();
  // Hidden while zoomed and below one hit point, the same limit at which Update stops the assist.
  g->visible = !(fp && (fp->zoomed || fp->hitPoints < 1.f));
  g->color = m_Tracking ? targetColor : defaultColor_;
  const outbreak::InputControl* in = InputControl.get();
  WeaponBehavior* wb = WeaponBehaviorComponent.get();
  bool firing = in && in->fireHold && wb && wb->shooting;
  bool moving = in && (in->moveX != 0.f || in->moveY != 0.f);
  float target = firing ? fireGap : moving ? moveGap : idleGap;
  float k = eng::Clamp01(eng::Time::unscaledDeltaTime() * spreadLerp);
  // Moves the gap a share of the way to its target: from 10 toward 30 with k at 0.25 gives 15.
  // Unscaled time keeps this going in slow motion.
  g->gap += (target - g->gap) * k;
  // Bracket the enemy only when the assist has it off the centre.
  eng::Vec2 p{m_CrosshairNextPosition.x, m_CrosshairNextPosition.y};
  bool ahead = viewportPos.z > 0;
  // With a camera on the canvas, p is a world position and not pixels, so no bracket is drawn.
  // Behind the viewer the projected point means nothing, hence the depth test. A lockSize of 40
  // shows the bracket once the enemy is more than 20 pixels off the centre.
  g->lockVisible = active && m_Tracking && ahead && !hairCrossCamera &&
                   glm::length(p - eng::Vec2(m_ScreenCenter.x, m_ScreenCenter.y)) > g->lockSize * 0.5f;
  g->lockScreen = p;
}

void UICrossHair::Reflect(eng::ComponentRegistry& r) {
  r.Register<UICrossHair>("UICrossHair")
      .Field("hairCrossCamera", &UICrossHair::hairCrossCamera)
      .Field("EnemyMask", &UICrossHair::EnemyMask)
      .Field("sightMask", &UICrossHair::sightMask)
      .Field("updateTimeSpeed", &UICrossHair::updateTimeSpeed)
      .Field("MoveSpeed", &UICrossHair::MoveSpeed)
      .Field("targetColor", &UICrossHair::targetColor)
      .Field("idleGap", &UICrossHair::idleGap)
      .Field("moveGap", &UICrossHair::moveGap)
      .Field("fireGap", &UICrossHair::fireGap)
      .Field("spreadLerp", &UICrossHair::spreadLerp);
}

}  // namespace outbreak
