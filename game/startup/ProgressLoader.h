#pragma once
// A scene loader behind a progress bar, shared by the splash and the match
// loading window: the bar follows the background load, scaled by how much of
// the minimum show time has passed, and the scene switches only once both are
// through.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"

namespace eng {
class AsyncOperation;
class RectTransform;
}  // namespace eng

namespace outbreak {

class ProgressLoader : public eng::Component {
 public:
  // The fields every loader shares, for the loader's own Reflect.
  template <class T>
  static void ReflectLoaderFields(eng::ComponentTypeBuilder<T>&& b);
  eng::Ref<eng::RectTransform> bottomGrid;            // the bar's background: the full width
  eng::Ref<eng::RectTransform> _image_SliderContent;  // the bar's filling
  float _offSet = 1.f;                                // added to the full width
  float _bannarShowTime = 0.f;                        // minimum seconds on screen
  std::shared_ptr<eng::AsyncOperation> async;
  float _bulletPositionY = 0.f;  // the filling's height, read when loading starts
  double time = 0;               // when loading started

  // Loads `sceneName` behind the bar; the routine must run on a component
  // that lives as long as this one (its own object, or a window of its scene).
  eng::Routine LoadScene(std::string sceneName);
  // Lets the prepared scene become active at once.
  void ContinueSence();

  // The filling's width = (bottomGrid width + _offSet) x v; height unchanged.
  void SetProgress(float v);
  float progressValue() const { return progress_; }

 protected:
  // Splash: real time; match loader: game time (stands still at time scale 0).
  virtual bool usesRealtime() const = 0;

 private:
  double Now() const;
  float progress_ = 0.f;
};

template <class T>
void ProgressLoader::ReflectLoaderFields(eng::ComponentTypeBuilder<T>&& b) {
  b.Field("bottomGrid", &T::bottomGrid)
      .Field("_image_SliderContent", &T::_image_SliderContent)
      .Field("_offSet", &T::_offSet)
      .Field("_bannarShowTime", &T::_bannarShowTime);
}

}  // namespace outbreak
