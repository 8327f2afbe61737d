#pragma once
// Records the task counts the game raises ("On_Task_Count") for as long as
// it lives: a test fixture keeps one as a member.
#include <functional>
#include <utility>

#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

namespace testsupport {

class TaskCountRecorder {
 public:
  explicit TaskCountRecorder(std::function<void(int, int)> onCount)
      : id_(outbreak::Events().AddEventListener(outbreak::EventStringEnum::OnTaskCount,
                                                [fn = std::move(onCount)](int type, int n) { fn(type, n); })) {}
  ~TaskCountRecorder() { outbreak::Events().RemoveEventListener(outbreak::EventStringEnum::OnTaskCount, id_); }
  TaskCountRecorder(const TaskCountRecorder&) = delete;
  TaskCountRecorder& operator=(const TaskCountRecorder&) = delete;

 private:
  outbreak::ListenerId id_;
};

}  // namespace testsupport
