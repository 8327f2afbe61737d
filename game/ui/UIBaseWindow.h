#pragma once
// Base of every front-end window. The window object sits inside its panel
// (UIWindowPanel); showing and hiding the window means (de)activating the panel.
// With an animator the window opens by playing "Idle" forwards ("IS" = 1) and
// closes by playing it backwards ("IS" = -1), the panel going inactive after
// kCloseSeconds.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "game/ui/UIResourceDefines.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class UIWindowPanel;

class UIBaseWindow : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static constexpr float kCloseSeconds = 0.667f;

  UIType selfUIType = UIType::UnKnown;
  eng::Ref<UIWindowPanel> uiWindowPanel;
  eng::Ref<eng::Animator> animator;  // may be absent

  UIType uiType() const { return selfUIType; }

  void InitUI(UIType uiType, UIWindowPanel* uiWindow);

  virtual void OnWindowEnable();
  virtual void OnWindwoDisable();
  virtual void OnWindowEnter() {}
  virtual void OnWindowExit() {}

  eng::Routine DelayClose();
  // True while the closing animation runs.
  bool isClosing() const { return _closing; }

  void Awake() override;

  // The open/close controller: float "IS" (the speed of "Idle"), state
  // "Idle" of kCloseSeconds sliding the child "Content" in from below.
  static std::shared_ptr<const eng::AnimatorController> WindowController();

 private:
  eng::GameObject* PanelObject() const;
  eng::RoutineHandle _closeRoutine{};
  bool _closing = false;
};

}  // namespace outbreak
