#include "game/startup/StartupComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Localization.h"
#include "game/startup/LoadingGame.h"
#include "game/startup/LoadingOnces.h"
#include "game/startup/Splash.h"

namespace outbreak {

namespace {
template <class T>
void LoaderFields(eng::ComponentTypeBuilder<T>&& b) {
  b.Field("bottomGrid", &T::bottomGrid)
      .Field("_image_SliderContent", &T::_image_SliderContent)
      .Field("_offSet", &T::_offSet)
      .Field("_bannarShowTime", &T::_bannarShowTime);
}
}  // namespace

void RegisterStartupComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  LoadingOnces::Reflect(r);
  LoaderFields(r.Register<Splash>("Splash"));
  LoaderFields(r.Register<LoadingGame>("LoadingGame"));
}

}  // namespace outbreak
