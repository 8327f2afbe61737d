/*
 * Keeps a static reference to the splash that woke last, cleared only by that same object, and
 * starts its loading as a routine.
 */
#include "game/startup/Splash.h"

namespace outbreak {

eng::Ref<Splash> Splash::instance;

void Splash::Awake() { instance = eng::Ref<Splash>(this); }

void Splash::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void Splash::StartLoading() { StartRoutine(LoadScene(), "LoadScene"); }

}  // namespace outbreak
