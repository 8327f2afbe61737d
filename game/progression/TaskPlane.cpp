/*
 * Shows the daily tasks and keeps the ones waiting for collection on top. Awake gathers the items
 * once. Each showing refreshes them and then sorts, since the order depends on the flags that
 * initData sets. Hiding the window passes the waiting state on to TaskManager.
 */
#include "game/progression/TaskPlane.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameUtility.h"
#include "game/progression/TaskItem.h"
#include "game/progression/TaskManager.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void TaskPlane::Awake() {
  UIBaseWindow::Awake();
  if (!taskContent) taskContent = GameUtility::FindDeepChild(transform(), "TaskContent");
  if (!closeBtn) closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  EventTriggerListener::OnClickAddListener(closeBtn.get(), [this] { OnClickCloseBtn(); });
  // Only direct children are looked at, and their order here is the authored order that SortItems
  // falls back to.
  if (eng::Transform* content = taskContent.get())
    for (eng::Transform* child : content->children())
      if (TaskItem* item = child->gameObject()->GetComponent<TaskItem>()) _items.emplace_back(item);
}

void TaskPlane::OnWindowEnable() {
  UIBaseWindow::OnWindowEnable();
  for (auto& item : _items)
    if (item) item->initData();
  StartRoutine(SortNextFrame(), "SortItems");
}

void TaskPlane::OnWindwoDisable() {
  if (TaskManager* m = TaskManager::Instance.get()) m->IsTaskHighLight = AnyWaiting();
  UIBaseWindow::OnWindwoDisable();
}

eng::Routine TaskPlane::SortNextFrame() {
  co_await eng::NextFrame();
  SortItems();
}

void TaskPlane::SortItems() {
  std::vector<TaskItem*> order;
  for (auto& item : _items)
    if (item) order.push_back(item.get());
  // Collected items count as the second group. With A running, B waiting, C collected and D
  // waiting, the order becomes B, D, A, C.
  std::stable_partition(order.begin(), order.end(), [](TaskItem* i) { return i->isFinished && !i->isCollected; });
  for (size_t i = 0; i < order.size(); ++i) order[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

bool TaskPlane::AnyWaiting() const {
  return std::any_of(_items.begin(), _items.end(),
                     [](const eng::Ref<TaskItem>& i) { return i && i->isFinished && !i->isCollected; });
}

void TaskPlane::OnClickCloseBtn() {
  UIMainController* mc = UIMainController::instance;
  // Pop takes no window argument, so the check keeps a click from closing some other window that
  // is current.
  if (mc && mc->GetCurrentUIType() == selfUIType) mc->Pop();
}

void TaskPlane::Reflect(eng::ComponentRegistry& r) {
  auto tasks = r.Register<TaskPlane>("TaskPlane");
  RegisterWindowFields(tasks).Field("taskContent", &TaskPlane::taskContent).Field("closeBtn", &TaskPlane::closeBtn);
}

}  // namespace outbreak
