#pragma once
// Damage direction arrows. When an enemy hits the player ("On_DamageEffect_Changed" with the
// attacker and true), an arrow around the screen's centre turns toward it: shown 1 s, faded
// over 1 s, restarted by each new hit, one arrow per attacker from a pool that only grows.
//
// Attackers are held by Ref: one destroyed while its arrow shows (an exploder's blast) leaves
// the map at the next frame, and its arrow finishes showing and fading toward the last place
// it was seen.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class ComponentRegistry;
class Image;
class Transform;
}  // namespace eng

namespace outbreak {

class ScreenIndicator;

class Indicator : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  float _damageShowTime = 1.f;
  float _damageDofadeTime = 1.f;
  eng::Ref<eng::Transform> _indicator;  // the rotating child (the first child)
  eng::Ref<eng::Transform> _target;
  eng::Ref<eng::Image> _damageImg;  // "Image_Indicator"
  eng::Color initDamageImgColor = eng::Color::White();
  bool isDoFade = false;
  bool isUed = false;
  eng::Vec3 lastTargetPosition{0};
  eng::Ref<ScreenIndicator> manager;

  void Awake() override;
  void Update() override;

  void ShowIndicator(eng::Transform* target);
  void HideDamageIndicatorImg(bool destroy);
  void SetIndicatorRotation(float angleRadians);
  void StartTimeTimer(bool isStart);
  bool timerRunning() const { return timerRunning_; }
  float alpha() const;

 private:
  void SetAlpha(float a);
  void FinishFade();
  bool timerRunning_ = false;
  float timer_ = 0.f;
  float fadeTime_ = 0.f;
  bool destroyAfterFade_ = false;
};

class ScreenIndicator : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  static eng::Ref<ScreenIndicator> instance;

  float screenBoundOffset = 0.9f;
  eng::Vec3 screenCentre{0};
  eng::Vec3 screenBounds{0};
  // Raised above the eye for an attacker in front (the arrow points up) and lowered for one
  // behind (it points down).
  eng::Vec3 offsetEnemyPositon{0, 2.f, 0};
  eng::Ref<eng::Camera> mainCamera;  // the main camera when unset
  std::string indicatorTemplate = "UIInterface/HUD/Indicator";

  std::vector<std::pair<eng::Ref<eng::Transform>, eng::Ref<Indicator>>> targetsDict;
  std::vector<eng::Ref<Indicator>> indicatorsList;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void HandleTargetStateChanged(eng::Transform* target, bool isAdd);
  void RemoveTargetFromDict(eng::Transform* target, Indicator* ind);
  Indicator* GetIndicator();
  Indicator* IndicatorOf(const eng::Transform* target) const;

  // The arrow angle, in radians, for a point in the world seen by this camera on a screen
  // whose centre is `centre` (pixels): 0 is right, pi/2 up; points behind the camera are
  // mirrored so the arrow still turns toward them.
  static float AngleTo(const eng::Camera& camera, eng::Vec3 target, eng::Vec3 offset, eng::Vec2 centre);

 private:
  void ComputeBounds();
  eng::Camera* Cam();
};

}  // namespace outbreak
