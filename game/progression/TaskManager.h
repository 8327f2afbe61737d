#pragma once
// The daily task counters. One manager per run, on an object kept across
// scenes; a later copy (the menu scene entered again) removes itself. When it
// is created it checks the day ("lastDay"): on the same calendar day it
// reads the ten counters, on a new one it clears every counter, target and
// collected mark and records today.
//
// Counts arrive over the event bus: "On_Task_Count" (int taskType, int count)
// adds to that kind's counter and stores it at once.
//
// Store keys: the counters ("killCount" ...), and per kind its name +
// "_MaxNum" (today's target, 0 = not drawn) and + "_Collected" (1 = paid).
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/progression/TaskType.h"
#include "game/ui/hub/TaskHintSource.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class TaskManager : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The running manager; empty before the first one and after it is gone.
  static eng::Ref<TaskManager> Instance;

  // Some task is finished but not collected, as last seen when the task
  // window closed; the hub's task dot follows it. Not stored.
  bool IsTaskHighLight = false;

  static std::string MaxNumKey(TaskType type) { return std::string(TaskTypeName(type)) + "_MaxNum"; }
  static std::string CollectedKey(TaskType type) { return std::string(TaskTypeName(type)) + "_Collected"; }

  // Adds `num` to the counter of `type` and stores it; a type outside the
  // enumeration does nothing.
  void SaveTaskCount(int type, int num);
  int GetTaskCount(TaskType type) const;
  // The counters from their keys (default 0).
  void LoadTaskCount();
  // Every counter, target and collected mark back to 0, and today recorded.
  void ClearAllTaskCount();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool duplicate() const { return duplicate_; }

 private:
  // The hub's view of IsTaskHighLight, as a system of this manager's world.
  class HintSource : public eng::EngineSystem, public TaskHintSource {
   public:
    explicit HintSource(const TaskManager& m) : manager_(m) {}
    bool IsTaskHighLight() const override { return manager_.IsTaskHighLight; }

   private:
    const TaskManager& manager_;
  };

  void OnTaskCount(int type, int num);

  std::array<int, kTaskTypeCount> counts_{};
  HintSource hint_{*this};
  eng::World* hintWorld_ = nullptr;
  bool listening_ = false;
  bool duplicate_ = false;
};

}  // namespace outbreak
