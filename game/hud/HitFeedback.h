#pragma once
// What the player sees and hears of a fight's hits, on the crosshair's canvas:
//
// HitMarker: four short diagonal ticks round the crosshair with a short tick
// of sound whenever a shot of the player's hits an enemy ("On_Hit_Marker"):
// white for a hit, red and larger for a kill, with a gold rim for a head hit.
//
// HurtFlash: a red glow from the screen's edges whenever the player loses
// health ("On_Player_Damaged"), stronger for a bigger share of full health,
// fading out. The direction arrows are the indicators' own.
//
// Neither takes touches.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace eng {
class AudioClip;
class AudioSource;
class ComponentRegistry;
}  // namespace eng

namespace outbreak {

class HitMarker : public eng::Graphic {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  enum class Kind { None, Hit, Kill };

  float showTime = 0.22f;      // a hit's marker, seconds
  float killShowTime = 0.45f;  // a kill's
  float size = 44.f;           // canvas units, the ticks' square
  float killScale = 1.35f;
  eng::Color hitColor{1.f, 1.f, 1.f, 1.f};
  eng::Color killColor{1.f, 0.18f, 0.12f, 1.f};
  eng::Color headColor{1.f, 0.78f, 0.2f, 1.f};  // the rim of a head hit
  std::shared_ptr<eng::AudioClip> hitSound, killSound;
  float hitVolume = 0.55f, killVolume = 0.8f;

  HitMarker() { raycastTarget = false; }

  Kind kind() const { return kind_; }
  bool head() const { return head_; }
  bool shown() const { return kind_ != Kind::None; }
  // The last sound started and how many were (for the tests: no audio device there).
  const eng::AudioClip* lastSound() const { return lastSound_; }
  int soundsPlayed() const { return soundsPlayed_; }

  void OnHit(bool killed, bool headHit);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Populate(const eng::UiDrawContext& ctx) override;
  bool HitTest(eng::Vec2, const eng::Rect&) const override { return false; }

 private:
  Kind kind_ = Kind::None;
  bool head_ = false;
  float age_ = 0;
  const eng::AudioClip* lastSound_ = nullptr;
  int soundsPlayed_ = 0;
  long soundFrame_ = -1;
  eng::AudioSource* source_ = nullptr;
};

class HurtFlash : public eng::Graphic {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  float fadeTime = 0.55f;
  float minStrength = 0.45f;  // the alpha of the slightest hit
  float maxStrength = 0.85f;  // of a hit of a quarter of full health or more
  float maxHitPoints = 100.f;
  float edge = 0.22f;  // how far in the glow reaches, as a share of the screen's height
  eng::Color flashColor{0.85f, 0.02f, 0.02f, 1.f};

  HurtFlash() { raycastTarget = false; }

  float strength() const { return strength_; }
  void OnDamaged(float damage, eng::Vec3 from, bool fromAttacker);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Populate(const eng::UiDrawContext& ctx) override;
  bool HitTest(eng::Vec2, const eng::Rect&) const override { return false; }

 private:
  float strength_ = 0;
  float peak_ = 0;
};

}  // namespace outbreak
