/*
 * Collects the start-up components' Reflect calls in one function, with the localization
 * components first, so a caller needs a single call before loading templates that name them.
 */
#include "game/startup/StartupComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/core/Localization.h"
#include "game/startup/LoadingGame.h"
#include "game/startup/LoadingOnces.h"
#include "game/startup/SceneArtImage.h"
#include "game/startup/Splash.h"

namespace outbreak {

void RegisterStartupComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  LoadingOnces::Reflect(r);
  Splash::Reflect(r);
  LoadingGame::Reflect(r);
  SceneArtImage::Reflect(r);
}

}  // namespace outbreak
