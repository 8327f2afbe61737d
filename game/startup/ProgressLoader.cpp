#include "game/startup/ProgressLoader.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace outbreak {

double ProgressLoader::Now() const { return usesRealtime() ? eng::Time::clock().realtime : eng::Time::clock().time; }

void ProgressLoader::SetProgress(float v) {
  progress_ = v;
  eng::RectTransform* fill = _image_SliderContent.get();
  if (!fill) return;
  const float full = bottomGrid.get() ? bottomGrid->rect().width : 0.f;
  fill->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, (full + _offSet) * v);
  fill->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, _bulletPositionY);
}

void ProgressLoader::ContinueSence() {
  if (async) async->allowSceneActivation = true;
}

eng::Routine ProgressLoader::LoadScene(std::string sceneName) {
  time = Now();
  eng::SceneManager* scenes = eng::SceneManager::current();
  if (!scenes) {
    eng::Log::Error(eng::Str("Loader: no scene manager is running; can't load \"", sceneName, "\"."));
    co_return;
  }
  async = scenes->LoadSceneAsync(sceneName);
  async->allowSceneActivation = false;
  _bulletPositionY = _image_SliderContent.get() ? _image_SliderContent->rect().height : 0.f;
  SetProgress(0.f);
  while (true) {
    // A load that failed never completes; waiting for it would hold the
    // player on this screen for ever.
    if (async->failed()) {
      eng::Log::Error(eng::Str("Loader: scene \"", sceneName, "\" could not be loaded: ", async->error()));
      co_return;
    }
    const double elapsed = Now() - time;
    if (async->progress() >= 0.9f && elapsed >= _bannarShowTime) break;
    const float share = _bannarShowTime > 0 ? std::clamp(static_cast<float>(elapsed / _bannarShowTime), 0.f, 1.f) : 1.f;
    SetProgress(async->progress() * share);
    // Once a frame. (An end-of-frame wait started at the end of a frame
    // resumes in that same frame, so it would spin here.)
    co_await eng::NextFrame();
  }
  co_await eng::EndOfFrame();
  SetProgress(1.f);
  if (usesRealtime())
    co_await eng::WaitRealtime(0.1f);
  else
    co_await eng::Wait(0.1f);
  async->allowSceneActivation = true;
}

}  // namespace outbreak
