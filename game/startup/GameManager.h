#pragma once
// The match's counters: kills and head kills of the player in this match,
// read by the results panels. One per match scene; a new scene starts both at
// 0. It also owns the flag of the in-match weapon choice panel.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class GameManager : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The manager of the current match scene; empty once it is gone.
  static eng::Ref<GameManager> Instance;

  int killEnemyNum = 0;
  int headShotNum = 0;
  eng::Ref<eng::GameObject> weaponChooseInGame;
  bool isShowWeaponChoosePlane = false;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void OnEnemyKilled() { ++killEnemyNum; }
  void OnHeadKill() { ++headShotNum; }

  // Shows or hides the weapon choice panel.
  void ShowWeaponChooseInGame(bool isShow);
};

}  // namespace outbreak
