#pragma once
// Runs the routines and the delayed calls of one World.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {

class Component;
struct Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  RoutineHandle Start(Component* owner, Routine routine, std::string name);
  void Stop(RoutineHandle h);
  void Stop(const Component* owner, const std::string& name);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle h) const;
  int RunningCount(const Component* owner) const;

  void Invoke(Component* owner, std::string name, float delay, std::function<void()> fn, float repeatRate = -1.f);
  void CancelInvoke(const Component* owner, const std::string& name);
  void CancelInvoke(const Component* owner);
  bool IsInvoking(const Component* owner, const std::string& name) const;

  // Frame phases.
  void RunRoutines();    // time-based waits, next frame, conditions, delayed calls
  void RunAfterFixed();  // WaitFixedUpdate
  void RunEndOfFrame();  // EndOfFrame
  void Clear();

 private:
  struct Entry {
    unsigned long id;
    const Component* owner;
    std::shared_ptr<Liveness> ownerLife;
    std::string name;
    Routine::Handle root;
    bool stopped = false;
  };
  struct Call {
    const Component* owner;
    std::shared_ptr<Liveness> ownerLife;
    std::string name;
    double at;
    float rate;
    std::function<void()> fn;
    bool cancelled = false;
  };
  bool Ready(const WaitState& w, WaitState::Kind phase) const;
  // Resumes the entry while its innermost wait is satisfied; false when it ended.
  bool Advance(Entry& e, WaitState::Kind phase, bool force);
  void RunPhase(WaitState::Kind phase);
  void Sweep();

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Call>> calls_;
  unsigned long nextId_ = 1;
  int running_ = 0;  // nesting depth of phases; destruction waits until 0
};

}  // namespace eng
