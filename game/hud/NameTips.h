#pragma once
// The label near the crosshair with the health of the character aimed at:
// a sphere cast along the view finds an enemy, a line of sight to it keeps
// walls from giving it away, and the label reads "HP: 75%".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Camera;
class GameObject;
class Text;
}  // namespace eng

namespace outbreak {

class FPSPlayer;

class NameTips : public eng::Component {
 public:
  eng::Ref<FPSPlayer> Player;
  eng::Ref<eng::Text> nameLable;
  // Characters' hit boxes are on layer 13.
  int enemyMask = 1 << 13;
  int IgnoreMask = 1 << 2;
  float AssistedTargetingRadius = 1.f;
  eng::Ref<eng::Camera> m_PlayerCamera;
  bool m_Interacting = false;
  eng::Ref<eng::GameObject> m_CurrentTrackedEnemy;

  static constexpr int kExtraSightLayer = 27;

  void Awake() override;
  void Update() override;

  // "HP: {0:##}%": the percentage rounded half away from zero, nothing for 0.
  static std::string FormatHp(float percent);

 private:
  void FindTarget();
};

}  // namespace outbreak
