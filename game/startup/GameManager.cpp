/*
 * Counts the match's kills from events on the bus and keeps the weapon choice panel in step with
 * its flag. Listening starts in Awake and ends in OnDestroy, so disabling the object doesn't
 * interrupt the counts.
 */
#include "game/startup/GameManager.h"

#include "engine/core/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/AudioManager.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

eng::Ref<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = eng::Ref<GameManager>(this);
  // Deaths and head kills reach the counters over the event bus, for the
  // manager's whole life (an inactive panel object still counts).
  Events().AddEventListener(EventStringEnum::OnEnemyKilled, this, &GameManager::OnEnemyKilled);
  Events().AddEventListener(EventStringEnum::OnHeadKill, this, &GameManager::OnHeadKill);
}

// Runs at every enabling, so a panel left open is closed again, while the counters keep their
// values.
void GameManager::OnEnable() {
  ShowWeaponChooseInGame(false);
  if (AudioManager::instance) AudioManager::instance->StopPlayGameingMusic();
}

void GameManager::OnDestroy() {
  // The bus was given this object's pointer, so both listeners must go before the object does.
  Events().RemoveEventListener(EventStringEnum::OnEnemyKilled, this, &GameManager::OnEnemyKilled);
  Events().RemoveEventListener(EventStringEnum::OnHeadKill, this, &GameManager::OnHeadKill);
  // If another manager has taken the place already, it stays.
  if (Instance.get() == this) Instance.reset();
}

void GameManager::ShowWeaponChooseInGame(bool isShow) {
  isShowWeaponChoosePlane = isShow;
  // The flag is set even when no panel is assigned.
  if (weaponChooseInGame) weaponChooseInGame->SetActive(isShow);
}

void GameManager::Reflect(eng::ComponentRegistry& r) {
  r.Register<GameManager>("GameManager").Field("weaponChooseInGame", &GameManager::weaponChooseInGame);
}

}  // namespace outbreak
