#include "game/startup/Splash.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/startup/SceneArt.h"

namespace outbreak {

eng::Ref<Splash> Splash::instance;

void Splash::Awake() { instance = eng::Ref<Splash>(this); }

// The menus' scene pictures are made (first run) or read while the splash
// is up, one a frame, so the level selection finds them ready.
void Splash::Update() {
  if (SceneArt* art = SceneArt::Of(*world()); art && !artReady_) artReady_ = !art->WarmUpOne();
}

void Splash::OnDestroy() {
  if (instance.get() == this) instance = {};
}

void Splash::StartLoading() { StartRoutine(LoadScene(), "LoadScene"); }

void Splash::Reflect(eng::ComponentRegistry& r) { ReflectLoaderFields(r.Register<Splash>("Splash")); }

}  // namespace outbreak
