/*
 * Turns damage events into arrows that point from the screen's centre toward the attacker.
 * ScreenIndicator::HandleTargetStateChanged finds the attacker's arrow in targetsDict or takes one
 * from the pool, and ShowIndicator starts it. Indicator::Update then runs the show timer and the
 * fade, and FinishFade clears isUed, which is what lets GetIndicator hand the arrow out again.
 * ScreenIndicator::LateUpdate separately turns each active arrow in use, so timing belongs to the
 * arrow and direction to the manager.
 */
#include "game/hud/indicators/ScreenIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<ScreenIndicator> ScreenIndicator::instance;

// --- one arrow ----------------------------------------------------------------

void Indicator::Awake() {
  if (!_indicator && transform()->childCount() > 0) _indicator = transform()->GetChild(0);
  if (!_damageImg) _damageImg = GameUtility::FindDeepChild<eng::Image>(transform(), "Image_Indicator");
  // Kept as the base colour from which SetAlpha computes each fade step.
  if (eng::Image* img = _damageImg.get()) initDamageImgColor = img->color;
}

float Indicator::alpha() const {
  const eng::Image* img = _damageImg.get();
  return img ? img->color.a : 0.f;
}

// Starts from the initial colour each time, so repeated calls do not compound. With an initial
// alpha of 0.8, an argument of 0.5 gives 0.4.
void Indicator::SetAlpha(float a) {
  if (eng::Image* img = _damageImg.get()) {
    img->color = initDamageImgColor;
    img->color.a = initDamageImgColor.a * a;
  }
}

// Also serves as the restart for an arrow that is already showing or fading: it cancels the fade,
// restores full alpha and sets the timer back to zero.
void Indicator::ShowIndicator(eng::Transform* target) {
  _target = target;
  if (target) lastTargetPosition = target->position();
  isDoFade = false;
  isUed = true;
  SetAlpha(1.f);
  StartTimeTimer(true);
}

void Indicator::StartTimeTimer(bool isStart) {
  timerRunning_ = isStart;
  timer_ = 0.f;
}

// Starts the fade from full alpha. The destroy flag destroys no object; it only makes FinishFade
// remove the target's map entry as well. The timed path passes false, so the attacker stays mapped
// and can get the same arrow again.
void Indicator::HideDamageIndicatorImg(bool destroy) {
  isDoFade = true;
  StartTimeTimer(false);
  SetAlpha(1.f);
  fadeTime_ = 0.f;
  destroyAfterFade_ = destroy;
}

void Indicator::SetIndicatorRotation(float angleRadians) {
  if (eng::Transform* t = _indicator.get()) t->localRotation = glm::angleAxis(angleRadians, eng::Vec3(0, 0, 1));
}

void Indicator::Update() {
  // Game time: a paused match holds the arrows as they are.
  const float dt = eng::Time::deltaTime();
  if (eng::Transform* t = _target.get()) lastTargetPosition = t->position();
  if (timerRunning_) {
    timer_ += dt;
    if (timer_ >= _damageShowTime) HideDamageIndicatorImg(false);
    // The show and fade phases never share a frame: the frame that ends the timer returns here,
    // and the fade advances from the next one.
    return;
  }
  if (!isDoFade) return;
  fadeTime_ += dt;
  // A fade time of zero or less counts as complete at once, which also avoids dividing by zero.
  // With a fade of 1 s, 0.25 s elapsed gives k = 0.25 and alpha 0.75.
  const float k = _damageDofadeTime > 0.f ? std::clamp(fadeTime_ / _damageDofadeTime, 0.f, 1.f) : 1.f;
  SetAlpha(1.f - k);
  if (k >= 1.f) FinishFade();
}

void Indicator::FinishFade() {
  isDoFade = false;
  isUed = false;
  ScreenIndicator* m = manager.get();
  // Needs a live target as the key; the entry of a destroyed one is dropped by LateUpdate instead.
  if (destroyAfterFade_ && m && _target) m->RemoveTargetFromDict(_target.get(), this);
  destroyAfterFade_ = false;
  gameObject()->SetActive(false);
}

// --- the manager ----------------------------------------------------------------

void ScreenIndicator::Awake() {
  instance = this;
  ComputeBounds();
  // Arrows placed in the scene join the pool.
  for (eng::Transform* c : transform()->children())
    if (auto* ind = c->gameObject()->GetComponent<Indicator>()) {
      ind->manager = this;
      indicatorsList.emplace_back(ind);
    }
}

void ScreenIndicator::ComputeBounds() {
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  screenCentre = eng::Vec3(w * 0.5f, h * 0.5f, 0);
  // For a 1920 x 1080 screen the centre is (960, 540), and an offset of 0.9 makes the bounds (864,
  // 486).
  screenBounds = screenCentre * screenBoundOffset;
}

void ScreenIndicator::OnEnable() {
  Events().AddEventListener(EventStringEnum::OnDamageEffect, this, &ScreenIndicator::HandleTargetStateChanged);
}

void ScreenIndicator::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnDamageEffect, this, &ScreenIndicator::HandleTargetStateChanged);
}

void ScreenIndicator::OnDestroy() {
  // Cleared only if it still refers to this object, so a manager that has since taken over stays
  // registered.
  if (instance.get() == this) instance = {};
}

// A linear search that compares object identity; null means the target has no arrow mapped.
Indicator* ScreenIndicator::IndicatorOf(const eng::Transform* target) const {
  if (!target) return nullptr;
  for (const auto& [t, ind] : targetsDict)
    if (t.get() == target) return ind.get();
  return nullptr;
}

void ScreenIndicator::HandleTargetStateChanged(eng::Transform* target, bool isAdd) {
  if (!target) return;
  Indicator* ind = IndicatorOf(target);
  if (isAdd) {
    if (!ind) {
      ind = GetIndicator();
      if (!ind) return;
      targetsDict.emplace_back(eng::Ref<eng::Transform>(target), eng::Ref<Indicator>(ind));
    }
    // FinishFade deactivates the object, so a reused arrow has to be activated again.
    ind->gameObject()->SetActive(true);
    ind->StartTimeTimer(false);
    ind->ShowIndicator(target);
  } else if (ind && !ind->isDoFade) {
    ind->HideDamageIndicatorImg(true);
  }
}

void ScreenIndicator::RemoveTargetFromDict(eng::Transform* target, Indicator* ind) {
  std::erase_if(targetsDict, [target](const auto& e) { return e.first.get() == target; });
  if (ind) ind->gameObject()->SetActive(false);
}

// Returns the first free arrow, or instantiates one under this object. The arrow is not reserved
// here: it counts as free until ShowIndicator sets isUed, so the caller must show it before asking
// for another. Null means there is no world or the instance has no Indicator.
Indicator* ScreenIndicator::GetIndicator() {
  for (eng::Ref<Indicator>& r : indicatorsList)
    if (Indicator* ind = r.get(); ind && !ind->isUed) {
      // Free, but still mapped to an attacker that stopped hitting: that attacker gets a new one.
      std::erase_if(targetsDict, [ind](const auto& e) { return e.second.get() == ind; });
      return ind;
    }
  eng::World* w = world();
  if (!w) return nullptr;
  eng::GameObject* g = eng::Resources::Instantiate(*w, eng::Resources::LoadTemplate(indicatorTemplate), gameObject());
  Indicator* ind = g ? g->GetComponent<Indicator>() : nullptr;
  if (!ind) return nullptr;
  ind->manager = this;
  indicatorsList.emplace_back(ind);
  return ind;
}

eng::Camera* ScreenIndicator::Cam() {
  // The found camera is cached, and looked up again once the reference is empty.
  if (!mainCamera) mainCamera = eng::Camera::main();
  return mainCamera.get();
}

float ScreenIndicator::AngleTo(const eng::Camera& camera, eng::Vec3 target, eng::Vec3 offset, eng::Vec2 centre) {
  const eng::Vec3 camPos = camera.transform()->position();
  eng::Vec3 d = target - camPos;
  d = glm::length(d) > 0.00001f ? glm::normalize(d) : eng::Vec3(0);
  // Decides the sign of the offset. A target at the camera's own position has a zero direction, so
  // it counts as not in front and the offset is subtracted.
  const bool inFront = glm::dot(camera.transform()->forward(), d) > 0.f;
  eng::Vec3 p = camera.WorldToScreenPoint(inFront ? target + offset : target - offset);
  float dx = p.x - centre.x, dy = p.y - centre.y;
  // Projection flips points behind the camera through the centre, so both differences are negated.
  // With centre (960, 540), a point at (960, 740) gives pi/2 in front and -pi/2 behind.
  if (p.z < 0.f) {
    dx = -dx;
    dy = -dy;
  }
  return std::atan2(dy, dx);
}

void ScreenIndicator::LateUpdate() {
  // Attackers gone (destroyed) leave the map; their arrows finish at the last place seen.
  std::erase_if(targetsDict, [](const auto& e) { return !e.first || !e.second; });
  // The stored centre doubles as the record of the last screen size; halving and doubling lose
  // nothing, even for odd sizes: 1921 gives 960.5 and then 1921 again.
  if (eng::Screen::width() != static_cast<int>(screenCentre.x * 2.f) ||
      eng::Screen::height() != static_cast<int>(screenCentre.y * 2.f))
    ComputeBounds();
  eng::Camera* cam = Cam();
  if (!cam) return;
  const eng::Vec2 centre(screenCentre.x, screenCentre.y);
  // Goes through the pool and not the map, so an arrow whose attacker has left the map still
  // turns, using lastTargetPosition.
  for (eng::Ref<Indicator>& r : indicatorsList) {
    Indicator* ind = r.get();
    if (!ind || !ind->isUed || !ind->gameObject()->activeSelf()) continue;
    const eng::Vec3 at = ind->_target ? ind->_target->position() : ind->lastTargetPosition;
    ind->SetIndicatorRotation(AngleTo(*cam, at, offsetEnemyPositon, centre));
  }
}

void Indicator::Reflect(eng::ComponentRegistry& r) {
  r.Register<Indicator>("Indicator")
      .Field("_damageShowTime", &Indicator::_damageShowTime)
      .Field("_damageDofadeTime", &Indicator::_damageDofadeTime);
}

void ScreenIndicator::Reflect(eng::ComponentRegistry& r) {
  // The centre and bounds are not registered because ComputeBounds derives them from the screen.
  r.Register<ScreenIndicator>("ScreenIndicator")
      .Field("screenBoundOffset", &ScreenIndicator::screenBoundOffset)
      .Field("offsetEnemyPositon", &ScreenIndicator::offsetEnemyPositon)
      .Field("indicatorTemplate", &ScreenIndicator::indicatorTemplate);
}

}  // namespace outbreak
