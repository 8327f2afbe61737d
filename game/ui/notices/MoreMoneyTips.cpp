/*
 * Wires the close button of a small pop-up to the window manager's HttpPop.
 */
#include "game/ui/notices/MoreMoneyTips.h"

#include "engine/ui/Selectable.h"
#include "game/core/GameUtility.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"

namespace outbreak {

void MoreMoneyTips::Awake() {
  UIBaseWindow::Awake();
  // A button already assigned through the registered field wins over the search by name.
  if (!_closeBtn) _closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { OnClickedBtn(); });
}

void MoreMoneyTips::OnClickedBtn() {
  if (UIMainController::instance) UIMainController::instance->HttpPop(nullptr);
}

}  // namespace outbreak
