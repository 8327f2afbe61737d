#include "game/startup/Splash.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace outbreak {

eng::Ref<Splash> Splash::instance;

void Splash::Awake() { instance = eng::Ref<Splash>(this); }

void Splash::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void Splash::StartLoading() { StartRoutine(LoadScene(), "LoadScene"); }

void Splash::Reflect(eng::ComponentRegistry& r) { ReflectLoaderFields(r.Register<Splash>("Splash")); }

}  // namespace outbreak
