/*
 * Starts the inherited LoadScene routine on this object for the given scene.
 */
#include "game/startup/LoadingGame.h"

namespace outbreak {

void LoadingGame::StartLoading(const std::string& sceneName) { StartRoutine(LoadScene(sceneName), "LoadScene"); }

}  // namespace outbreak
