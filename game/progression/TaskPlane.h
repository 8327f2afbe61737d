#pragma once
// The daily task window (kind DailyTaskPlane): every TaskItem under
// "TaskContent", refreshed each time the window shows and, a frame later,
// ordered so that finished tasks come first. Closing it notes for the hub
// whether a finished task still waits to be collected.
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/UIBaseWindow.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class TaskItem;

class TaskPlane : public UIBaseWindow {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  eng::Ref<eng::Transform> taskContent;  // "TaskContent" when not set
  eng::Ref<eng::Button> closeBtn;        // "Button_Close" when not set

  const std::vector<eng::Ref<TaskItem>>& items() const { return _items; }

  void Awake() override;
  void OnWindowEnable() override;
  void OnWindwoDisable() override;

  void OnClickCloseBtn();
  // Finished items first, each group in its authored order.
  void SortItems();
  // Some item is finished and not collected.
  bool AnyWaiting() const;

 private:
  eng::Routine SortNextFrame();
  std::vector<eng::Ref<TaskItem>> _items;
};

}  // namespace outbreak
