/*
 * Finds the player through the main camera, then each frame fits the touch layout, crouch picture
 * and control visibility to that player's state and the input device in use. A button press ends
 * in a flag on the input component or in a heal, while a repeating timer redraws the counters, so
 * they can lag behind a use by about a second. The search fills the player, walker and input
 * references together; the weapon is read anew every frame. Start has to record the look pad's
 * layout before Update applies one, because leaving the scope restores from that record.
 */
#include "game/hud/ChangeControlMotion.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/ArchiveData.h"
#include "game/fps/player/CameraControl.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/FPSRigidBodyWalker.h"
#include "game/fps/player/InputControl.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/ui/Sprite.h"

namespace outbreak {

using eng::TouchControls;

eng::Ref<ChangeControlMotion> ChangeControlMotion::Instance;

namespace {
constexpr float kHealAmount = 50.f;
constexpr const char* kLookPad = "rotatePad";
constexpr const char* kGrenadeWeaponName = "Frag Grenade";
// How often a canvas without a player looks for one again, in frames.
constexpr long kPlayerSearchEvery = 30;
}  // namespace

void ChangeControlMotion::Awake() {
  // Set before Start: pickups may count a grenade in the first frame.
  Instance = this;
  // The publication and the listener are both undone in OnDestroy, so neither outlives this
  // component.
  pickedGrenades_.Publish(world(), this);
  Events().AddEventListener(EventStringEnum::OnResetCrouch, this, &ChangeControlMotion::ResetCrouch);
}

void ChangeControlMotion::Start() {
  Instance = this;
  // Without a pad recorded_ stays false, and ApplyLayout then leaves the rectangle alone instead
  // of writing default anchors into one assigned later.
  if (eng::RectTransform* pad = rotatePad.get()) {
    regionSize = pad->sizeDelta;
    regionLo = pad->anchoredPosition;
    padAnchorMin_ = pad->anchorMin;
    padAnchorMax_ = pad->anchorMax;
    padPivot_ = pad->pivot;
    recorded_ = true;
  }
  FindPlayer();
  InvokeRepeating("ShowUI", 0.1f, 1.f, [this] { ShowUI(); });
}

void ChangeControlMotion::OnDestroy() {
  CancelInvoke("ShowUI");
  Events().RemoveEventListener(EventStringEnum::OnResetCrouch, this, &ChangeControlMotion::ResetCrouch);
  pickedGrenades_.Withdraw();
  // A newer canvas may have taken Instance over in its own Awake; only the current holder clears
  // it.
  if (Instance.get() != this) return;
  Instance.reset();
}

// Follows main camera, CameraControl, playerObj and FPSPlayer. If a link is missing it returns
// false and leaves the old references untouched.
bool ChangeControlMotion::FindPlayer() {
  FPSPlayer* p = nullptr;
  if (eng::Camera* cam = eng::Camera::main())
    if (CameraControl* cc = cam->GetComponentInParent<CameraControl>())
      if (eng::GameObject* obj = cc->playerObj.get()) p = obj->GetComponent<FPSPlayer>();
  if (!p) return false;
  FPSPlayerComponent = p;
  // The player's own reference comes first; a lookup on the player's object fills in when it is
  // unset. The walker below is found the same way.
  InputComponent =
      eng::Ref<InputControl>(p->InputComponent ? p->InputComponent.get() : p->GetComponent<InputControl>());
  FPSWalkerComponent = eng::Ref<FPSRigidBodyWalker>(p->FPSWalkerComponent ? p->FPSWalkerComponent.get()
                                                                          : p->GetComponent<FPSRigidBodyWalker>());
  return true;
}

void ChangeControlMotion::Update() {
  // While no player is held, the search runs on frames divisible by 30, about twice a second at 60
  // frames per second.
  if (!FPSPlayerComponent && eng::Time::frameCount() % kPlayerSearchEvery == 0) FindPlayer();
  FPSPlayer* p = FPSPlayerComponent.get();
  // Taken from the player each frame, so a weapon switch counts in the scope test just below.
  WeaponBehaviorComponent = eng::Ref<WeaponBehavior>(p ? AsWeaponBehavior(p->WeaponBehaviorComponent) : nullptr);
  WeaponBehavior* weapon = WeaponBehaviorComponent.get();

  bool scope = p && weapon && weapon->cantMoveOnZoom && p->zoomed;
  // The layout is written only when the state flips. The starting -1 matches neither 0 nor 1, so
  // the first Update applies one even when not zoomed.
  if (scoped_ != (scope ? 1 : 0)) ApplyLayout(scope);

  if (eng::Image* img = crouchImg.get()) {
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    const std::shared_ptr<eng::Sprite>& pic = walker && walker->crouched ? crouchOn : crouchOff;
    // A picture that was not set leaves the image as it is.
    if (pic && img->sprite != pic) img->sprite = pic;
  }

  // A captured desktop pointer plays without the touch controls; a touch
  // frees the pointer and brings them back. While the mouse, keyboard or a
  // gamepad is what the player uses they are not drawn at all; they still
  // take touches, so the first touch both works and shows them again.
  if (eng::CanvasGroup* g = controlsGroup.get()) {
    bool locked = eng::Input::cursorLocked();
    eng::InputDevice device = eng::Input::lastDevice();
    bool hidden = device == eng::InputDevice::MouseKeyboard || device == eng::InputDevice::Gamepad;
    g->blocksRaycasts = !locked;
    // Hidden wins over captured. Mouse in use and pointer free: alpha 0, but raycasts on. Mouse in
    // use and pointer locked: alpha 0, raycasts off. capturedAlpha counts only while the pointer
    // is locked and the last device is neither mouse, keyboard nor gamepad.
    g->alpha = hidden ? 0.f : locked ? capturedAlpha : 1.f;
  }

  InputControl* in = InputComponent.get();
  // Touch button and key are joined in one test, so both in the same frame still make a single
  // call.
  if (TouchControls::GetButtonDown(grenadeControl) || (in && in->grenadePress)) selectGrende();
  if (TouchControls::GetButtonDown(healthControl) || (in && in->medicalKitPress)) SelectHealth();
}

void ChangeControlMotion::ApplyLayout(bool scope) {
  if (eng::RectTransform* pad = rotatePad.get(); pad && recorded_) {
    if (scope) {
      // The whole canvas whatever its scale, rather than a size in screen pixels.
      pad->anchorMin = {0, 0};
      pad->anchorMax = {1, 1};
      pad->pivot = {0.5f, 0.5f};
      pad->sizeDelta = {0, 0};
      pad->anchoredPosition = {0, 0};
    } else {
      // Anchors, pivot, size and position go back as one set, since size and position are measured
      // relative to the anchors.
      pad->anchorMin = padAnchorMin_;
      pad->anchorMax = padAnchorMax_;
      pad->pivot = padPivot_;
      pad->sizeDelta = regionSize;
      pad->anchoredPosition = regionLo;
    }
  }
  // The stick is switched by control name; the fixed name serves when no joystick is assigned.
  std::string stick = moveControl ? moveControl->controlNameOrObject() : std::string("moveJoystick");
  if (scope)
    TouchControls::Deactivate(stick);
  else
    TouchControls::Activate(stick);
  if (eng::GameObject* pic = sniperAimPic.get()) pic->SetActive(scope);
  scoped_ = scope ? 1 : 0;
}

// Asks for a grenade by raising grenadeHold; no count is lowered here. Saved and picked-up
// grenades are added for the test, so 0 saved and 1 picked up is enough.
void ChangeControlMotion::selectGrende() {
  FPSPlayer* p = FPSPlayerComponent.get();
  if (p && p->restarting) return;
  // The grenade is recognised by its object's name, so renaming that object means changing
  // kGrenadeWeaponName too.
  if (WeaponBehavior* w = p ? AsWeaponBehavior(p->WeaponBehaviorComponent) : nullptr;
      w && w->gameObject()->name == kGrenadeWeaponName)
    return;
  if (ArchiveData::GetInstance().GetGrenadeNum() + pickGrendaNum <= 0) return;
  if (InputControl* in = InputComponent.get()) in->grenadeHold = true;
}

void ChangeControlMotion::SelectHealth() {
  FPSPlayer* p = FPSPlayerComponent.get();
  // A dead or finished player can't be healed: the kit would be spent for nothing.
  if (!p || p->restarting || p->hitPoints <= 0) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  // With no kits left the method ends before the heal and the event. Otherwise the count read here
  // is stored less one at the end, so 3 becomes 2, and the number on screen follows at the next
  // ShowUI.
  int kits = archive.GetHealthNum();
  if (kits < 1) return;
  p->HealPlayer(kHealAmount, false);
  Events().TriggerEvent(EventStringEnum::OnShowAddHpEffect);
  archive.SetHealthNum(kits - 1);
}

// Shows saved plus picked-up grenades, so 2 and 1 read "3". A count of zero gives an empty text,
// not "0".
void ChangeControlMotion::ShowUI() {
  ArchiveData& archive = ArchiveData::GetInstance();
  grendaNum = archive.GetGrenadeNum() + pickGrendaNum;
  if (eng::Text* t = grendaText.get()) t->text = grendaNum > 0 ? std::to_string(grendaNum) : "";
  healthNum = archive.GetHealthNum();
  if (eng::Text* t = healthText.get()) t->text = healthNum > 0 ? std::to_string(healthNum) : "";
}

void ChangeControlMotion::TouchPadSwipe(bool value) {
  TouchControls::SetSwipeIn(kLookPad, value);
  // The fire button's image gives up raycasts while swiping in is on and takes them again when it
  // is turned off.
  if (eng::Image* img = fireBtnImage.get()) img->raycastTarget = !value;
}

void ChangeControlMotion::TouchPadSwipeOut(bool value) { TouchControls::SetSwipeOut(kLookPad, value); }

// Runs on the OnResetCrouch event. The crouch picture follows at the next Update, which reads the
// same flag.
void ChangeControlMotion::ResetCrouch() {
  if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) walker->crouched = false;
}

namespace {

// "UIInterface/Controls/CrouchOn@80x80": a sprite of the content folder.
std::shared_ptr<eng::Sprite> SpriteAt(const std::string& source) {
  // The null sprite from an empty source makes Update keep the image's present picture.
  if (source.empty()) return nullptr;
  std::string path = source;
  int w = 0, h = 0;
  if (size_t at = source.rfind('@'); at != std::string::npos) {
    if (std::sscanf(source.c_str() + at + 1, "%dx%d", &w, &h) != 2) {
      eng::Log::Error(eng::Str("Control picture \"", source, "\": size after '@' must be WxH"));
      w = h = 0;
    }
    path = source.substr(0, at);
  }
  eng::ResourcePath found = eng::Content::Find(path, eng::AssetKind::Sprite);
  // Not found: FromSvg logs it and gives the stand-in picture.
  return eng::Sprite::FromSvg(found.found() ? found.file : path, w, h);
}

}  // namespace

void ChangeControlMotion::Reflect(eng::ComponentRegistry& r) {
  r.Register<ChangeControlMotion>("ChangeControlMotion")
      .Field("rotatePad", &ChangeControlMotion::rotatePad)
      .Field("moveControl", &ChangeControlMotion::moveControl)
      .Field("sniperAimPic", &ChangeControlMotion::sniperAimPic)
      .Field("grendaText", &ChangeControlMotion::grendaText)
      .Field("healthText", &ChangeControlMotion::healthText)
      .Field("fireBtnImage", &ChangeControlMotion::fireBtnImage)
      .Field("crouchImg", &ChangeControlMotion::crouchImg)
      .Property<std::string>("crouchOn", [](ChangeControlMotion& c, std::string s) { c.crouchOn = SpriteAt(s); })
      .Property<std::string>("crouchOff", [](ChangeControlMotion& c, std::string s) { c.crouchOff = SpriteAt(s); })
      .Field("controlsGroup", &ChangeControlMotion::controlsGroup)
      .Field("capturedAlpha", &ChangeControlMotion::capturedAlpha)
      .Field("grenadeControl", &ChangeControlMotion::grenadeControl)
      .Field("healthControl", &ChangeControlMotion::healthControl);
}

}  // namespace outbreak
