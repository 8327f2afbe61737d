#pragma once
// The pop-up shown when coins are short (window kind MoreMoneyPlane). Its
// close button closes the top pop-up; it has no other logic.
#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
}

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class MoreMoneyTips : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Button> _closeBtn;  // "Button_Close" when not set

  void Awake() override;
  void OnClickedBtn();
};

}  // namespace outbreak
