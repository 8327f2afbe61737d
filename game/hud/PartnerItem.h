#pragma once
// One entry of the partner panel of team zombie levels: the portrait and
// health of the player (id 0) or of one partner, a hurt flash on each drop
// and a dead mark once the health is gone.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {
class Image;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CharacterDamage;
class FPSPlayer;
struct CharacterItem;

class PartnerItem : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Image> partIcon;
  eng::Ref<eng::Image> sliderHp;
  eng::Ref<eng::Image> dieEffect;
  eng::Ref<eng::Image> getHurtEffect;
  eng::Ref<CharacterDamage> playerDamage;
  eng::Ref<FPSPlayer> play;
  eng::RoutineHandle CheckPlayerState, CheckPartnerState;
  float currentPoints = 0;
  float maxPoints = 0;

  static constexpr float kHurtFlashTime = 0.6f;

  // id 0: the player; id n: partner n - 1 of the zombie-level controller.
  void InitInfo(const CharacterItem& item, int id);

 private:
  eng::Routine Watch(bool isPlayer);
  // The health watched now; nullopt when its character is gone.
  bool Health(bool isPlayer, float& out) const;
  void ShowHurt();
};

}  // namespace outbreak
