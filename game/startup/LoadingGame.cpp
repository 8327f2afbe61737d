/*
 * Starts the match scene's load as a routine on this object and registers the fields shared by the
 * loaders.
 */
#include "game/startup/LoadingGame.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace outbreak {

void LoadingGame::StartLoading(const std::string& sceneName) { StartRoutine(LoadScene(sceneName), "LoadScene"); }

void LoadingGame::Reflect(eng::ComponentRegistry& r) { ReflectLoaderFields(r.Register<LoadingGame>("LoadingGame")); }

}  // namespace outbreak
