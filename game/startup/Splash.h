#pragma once
// The first scene's loader: brings up the menu scene "Start" behind the bar.
// Its minimum time runs in real time, whatever the game speed.
#include "game/startup/ProgressLoader.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class Splash : public ProgressLoader {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static eng::Ref<Splash> instance;
  static constexpr const char* kMenuScene = "Start";

  Splash() { _bannarShowTime = 10.f; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  eng::Routine LoadScene() { return ProgressLoader::LoadScene(kMenuScene); }
  // Runs LoadScene on this object.
  void StartLoading();

 protected:
  bool usesRealtime() const override { return true; }

 private:
  bool artReady_ = false;
};

}  // namespace outbreak
