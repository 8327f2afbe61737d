#pragma once
// The loading window's loader: brings up a match scene behind the bar. Its
// minimum time runs in game time, so it stands still while the game is paused.
#include <string>

#include "game/startup/ProgressLoader.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class LoadingGame : public ProgressLoader {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  LoadingGame() { _bannarShowTime = 5.f; }
  // Runs LoadScene(sceneName) on this object.
  void StartLoading(const std::string& sceneName);

 protected:
  bool usesRealtime() const override { return false; }
};

}  // namespace outbreak
