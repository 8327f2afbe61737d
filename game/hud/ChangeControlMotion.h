#pragma once
// On the in-match control canvas: fits the on-screen controls to the moment
// and serves the grenade and medical-kit buttons.
//
// - Zoomed with a weapon that can't move while zoomed (a scoped rifle), the
//   look pad covers the whole screen, the movement stick goes away and the
//   scope picture shows; otherwise the recorded layout comes back.
// - The crouch button shows `crouchOn` while crouched, `crouchOff` otherwise.
// - The grenade ("Grenade") and medical-kit ("MedicalKit") touch buttons, and
//   the desktop and gamepad keys that InputControl reports for them, call
//   selectGrende() and SelectHealth(); their counters refresh once a second.
// - While the desktop pointer is captured, the touch controls (`controlsGroup`)
//   fade to `capturedAlpha` (the counters stay readable) and take no
//   pointer, so clicks reach the game.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/combat/CombatQueries.h"
#include "game/core/Queries.h"

namespace eng {
class CanvasGroup;
class GameObject;
class Image;
class Joystick;
class RectTransform;
class Sprite;
class Text;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class WeaponBehavior;

class ChangeControlMotion : public eng::Component, public IPickedGrenades {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The control canvas of the current match; empty once it is gone.
  static eng::Ref<ChangeControlMotion> Instance;
  // SimpleHUD.Instance.ShowAddHpEffect(): the HUD fills it; empty, no effect shows.

  eng::Ref<eng::RectTransform> rotatePad;  // the look pad's rectangle
  eng::Ref<eng::Joystick> moveControl;     // the movement stick
  eng::Ref<eng::GameObject> sniperAimPic;  // the scope picture
  eng::Ref<eng::Text> grendaText;
  eng::Ref<eng::Text> healthText;
  eng::Ref<eng::Image> fireBtnImage;
  eng::Ref<eng::Image> crouchImg;
  std::shared_ptr<eng::Sprite> crouchOn, crouchOff;
  eng::Ref<eng::CanvasGroup> controlsGroup;
  float capturedAlpha = 0.f;
  std::string grenadeControl = "Grenade";
  std::string healthControl = "MedicalKit";

  // The look pad's layout as recorded at start.
  eng::Vec2 regionSize{0};
  eng::Vec2 regionLo{0};

  eng::Ref<FPSPlayer> FPSPlayerComponent;
  eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  eng::Ref<WeaponBehavior> WeaponBehaviorComponent;
  eng::Ref<InputControl> InputComponent;

  int pickGrendaNum = 0;  // grenades picked up in this match
  int GetPickGrendaNum() const override { return pickGrendaNum; }
  void SetPickGrendaNum(int count) override { pickGrendaNum = count; }
  int grendaNum = 0;  // counts last shown
  int healthNum = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  QueryPublication<IPickedGrenades> pickedGrenades_;

 public:
  void selectGrende();
  void SelectHealth();
  void TouchPadSwipe(bool value);
  void TouchPadSwipeOut(bool value);
  void ResetCrouch();
  // The counters (also run once a second by itself).
  void ShowUI();

  // Whether the scoped layout is in place.
  bool scoped() const { return scoped_ == 1; }

 private:
  bool FindPlayer();
  void ApplyLayout(bool scoped);

  int scoped_ = -1;  // -1 until the first frame applies a layout
  eng::Vec2 padAnchorMin_{0}, padAnchorMax_{0}, padPivot_{0.5f};
  bool recorded_ = false;
};

}  // namespace outbreak
