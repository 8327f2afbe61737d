#pragma once
// What the hub asks of the daily tasks for its task button's hint dot. The
// task manager provides it as a system of the world it lives in; with no
// provider the dot stays hidden.
namespace eng {
class World;
}

namespace outbreak {

class TaskHintSource {
 public:
  virtual ~TaskHintSource() = default;
  // Some task is finished and not collected, as seen when the task window last closed.
  virtual bool IsTaskHighLight() const = 0;
};

// The provider's answer in `world`, false without one.
bool QueryTaskHighLight(const eng::World* world);

}  // namespace outbreak
