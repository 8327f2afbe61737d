#include "game/startup/GameManager.h"

#include "engine/core/GameObject.h"
#include "game/combat/CombatHooks.h"
#include "game/core/AudioManager.h"

namespace outbreak {

eng::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = eng::Ref<GameManager>(this);
  // Deaths and head kills reach the counters through the damage model's
  // hooks; a hook left behind by a manager that is gone does nothing.
  eng::Ref<GameManager> self(this);
  CombatHooks::addKillEnemyNum = [self] {
    if (GameManager* m = self.get()) ++m->killEnemyNum;
  };
  CombatHooks::headShootEvent = [self] {
    if (GameManager* m = self.get()) ++m->headShotNum;
  };
}

void GameManager::OnEnable() {
  ShowWeaponChooseInGame(false);
  if (AudioManager::instance) AudioManager::instance->StopPlayGameingMusic();
}

void GameManager::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void GameManager::ShowWeaponChooseInGame(bool isShow) {
  isShowWeaponChoosePlane = isShow;
  if (weaponChooseInGame) weaponChooseInGame->SetActive(isShow);
}

}  // namespace outbreak
