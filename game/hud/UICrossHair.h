#pragma once
// The crosshair of the match canvas: looks for a living enemy under or near
// the centre of the view, turns the view toward it while the movement input
// is idle (aim assist) and, with auto-fire on in the settings, keeps
// InputControl::autoShoot set so the weapon in hand fires by itself.
//
// Auto-aim on widens the search from a thin ray to a sphere of radius 2; an
// enemy inside the sphere counts only when a line from the camera reaches it
// (nothing behind cover). Weapons without `NeedAssit`, a dead player and a
// `zoomIsBlock` weapon while zoomed get no help. The auto-aim setting is read
// at creation and on "On_Aim_Changed"; auto-fire is read every frame.
//
// The picture (a CrosshairGraphic on the same object) widens while moving or
// firing, turns red while a living enemy is tracked and brackets its aim
// point; it hides while zoomed (the scope shows) and while the player is dead.
//
// The player may come after the canvas in a scene, so the references are
// looked up again while they are missing.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class Collider;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CrosshairGraphic;
class FPSPlayer;
class InputControl;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponBehavior;

class UICrossHair : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr int kCharacterLayer = 13;
  // World, character hit boxes and the two scenery layers: what blocks or
  // shows a line of sight. The player's own body (layer 11) is left out.
  static constexpr int kSightMask = (1 << 0) | (1 << kCharacterLayer) | (1 << 15) | (1 << 23);

  eng::Ref<outbreak::InputControl> InputControl;
  eng::Ref<SmoothMouseLook> smoothLook;
  eng::Ref<FPSPlayer> player;
  eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
  eng::Ref<eng::Camera> m_PlayerCamera;
  eng::Ref<eng::Camera> hairCrossCamera;  // none for a screen-overlay canvas

  float AssistedTargetingRadius = 2.f;
  int EnemyMask = 1 << kCharacterLayer;
  int sightMask = kSightMask;
  float updateTime = 0;
  float updateTimeSpeed = 0.1f;
  float MoveSpeed = 10.f;

  eng::Ref<eng::Transform> m_CurrentTrackedEnemy;
  bool m_Interacting = false;  // the weapon in hand uses the assist
  bool m_Tracking = false;     // a living enemy is tracked this frame

  eng::Vec3 head{0}, viewportPos{0}, m_CrosshairNextPosition{0}, m_ScreenCenter{0};
  eng::Quat newRotation{1, 0, 0, 0};

  // The picture's reaction.
  eng::Color targetColor{1.f, 0.22f, 0.18f, 1.f};
  float idleGap = 8.f;
  float moveGap = 16.f;
  float fireGap = 24.f;
  float spreadLerp = 12.f;  // per real second

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Re-reads the auto-aim setting.
  void ChangeAimStyle();
  // Picks the tracked enemy (or none) for this check.
  void EnemyCheck();
  // Aim point, crosshair position and the assisted turn toward the tracked enemy.
  void TrackEnemy();
  // The tracked enemy still has hit points.
  bool TrackedEnemyAlive() const;

  eng::Color defaultColor() const { return defaultColor_; }

 private:
  void FindReferences();
  WeaponBehavior* CurrentWeapon();
  bool MovementIdle() const;
  void UpdatePicture(bool active);
  void Subscribe(bool on);

  eng::Ref<eng::Transform> rect_;
  eng::Ref<CrosshairGraphic> image_;
  eng::Color defaultColor_ = eng::Color::White();
  eng::Vec3 localScale_{1};
  bool listening_ = false;
};

}  // namespace outbreak
