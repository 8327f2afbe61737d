/*
 * Moves a window's panel between layers and passes opening and closing on to the window.
 */
#include "game/ui/UIWindowPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/UIBaseWindow.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

void UIWindowPanel::Init(UIBaseWindow* window) { uiwindow = window; }

void UIWindowPanel::OnEnter(eng::Transform* tf, bool onEnter) {
  transform()->SetParent(tf, false);
  transform()->SetAsLastSibling();
  // A window that only changes layers is still active, so it skips the opening.
  if (!onEnter) return;
  gameObject()->SetActive(true);
  if (uiwindow) uiwindow->OnWindowEnable();
}

void UIWindowPanel::OnExit(bool onExit) {
  transform()->SetSiblingIndex(1);
  // The window deactivates this panel itself, after its closing animation if it has one.
  if (onExit && uiwindow) uiwindow->OnWindwoDisable();
}

void UIWindowPanel::Reflect(eng::ComponentRegistry& r) {
  r.Register<UIWindowPanel>("UIWindowPanel").Field("bgImage", &UIWindowPanel::bgImage);
}

}  // namespace outbreak
