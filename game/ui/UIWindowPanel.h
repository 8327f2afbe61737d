#pragma once
// The wrapper object around one window: the window is its child, and the
// panel is what moves between the layer roots and goes (in)active.
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class UIBaseWindow;

class UIWindowPanel : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<UIBaseWindow> uiwindow;
  eng::Ref<eng::Image> bgImage;

  void Init(UIBaseWindow* window);
  // Under `tf` on top of its siblings; with onEnter, activated and opened.
  void OnEnter(eng::Transform* tf, bool onEnter);
  // Sent back to sibling index 1; with onExit, the window closes.
  void OnExit(bool onExit);
};

}  // namespace outbreak
