#pragma once
// The quit confirmation (window kind GameQuitPlane): "Button_QuitGame" quits
// the application 0.1 s later, "Button_QuitCancelGame" closes the window.
// A banner advertisement is asked for while it is shown.
#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class GameQuitPanel : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kQuitDelay = 0.1f;

  eng::Ref<eng::Button> _quitBtn;
  eng::Ref<eng::Button> _cancelBtn;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnClickQuitBtn();
  void OnClickCancelBtn();

 private:
  eng::Routine QuitLater();
  bool _quitting = false;
};

}  // namespace outbreak
