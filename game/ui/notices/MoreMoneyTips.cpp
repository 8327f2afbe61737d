/*
 * Connects the close button of the coin shortage pop-up to the window manager, which pops the top
 * pop-up.
 */
#include "game/ui/notices/MoreMoneyTips.h"

#include "engine/ui/Selectable.h"
#include "game/core/GameUtility.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void MoreMoneyTips::Awake() {
  UIBaseWindow::Awake();
  // Only an unset reference is searched for, so a template may name its button differently by
  // setting the field.
  if (!_closeBtn) _closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { OnClickedBtn(); });
}

void MoreMoneyTips::OnClickedBtn() {
  if (UIMainController::instance) UIMainController::instance->HttpPop(nullptr);
}

void MoreMoneyTips::Reflect(eng::ComponentRegistry& r) {
  auto moreMoney = r.Register<MoreMoneyTips>("MoreMoneyTips");
  RegisterWindowFields(moreMoney).Field("_closeBtn", &MoreMoneyTips::_closeBtn);
}

}  // namespace outbreak
