/*
 * Passes scene changes on to whichever scene manager is current at the moment of the call, keeping
 * no pointer to it in between. Without one, both methods log an error and return false; otherwise
 * the caller gets the manager's own result.
 */
#include "game/startup/LoadingScenesManager.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace outbreak {

LoadingScenesManager& LoadingScenesManager::GetInstance() {
  static LoadingScenesManager instance;
  return instance;
}

bool LoadingScenesManager::LoadStartScene() {
  eng::SceneManager* scenes = eng::SceneManager::current();
  if (!scenes) {
    eng::Log::Error("LoadingScenesManager: no scene manager is running; can't load \"Start\".");
    return false;
  }
  return scenes->LoadScene(s_StartScene);
}

bool LoadingScenesManager::ReloadNowScene() {
  eng::SceneManager* scenes = eng::SceneManager::current();
  if (!scenes) {
    eng::Log::Error("LoadingScenesManager: no scene manager is running; can't reload the scene.");
    return false;
  }
  return scenes->ReloadCurrent();
}

}  // namespace outbreak
