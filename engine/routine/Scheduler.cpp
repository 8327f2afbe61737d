/*
 * Keeps started routines and delayed calls and runs them in phases of the frame. Each phase walks
 * the routines and resumes those whose wait has ended; the None phase also runs the delayed calls.
 * Stopping or cancelling only sets a flag, and Sweep later frees what is flagged. The counter
 * running_ is above zero while routine or call code may be on the stack, and Sweep does nothing
 * until it is back to zero.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/time/Time.h"

namespace eng {

using Kind = WaitState::Kind;

Scheduler::~Scheduler() { Clear(); }

// Called while a routine is running, this only sets the flags; the frames are destroyed by a later
// Sweep.
void Scheduler::Clear() {
  for (auto& e : entries_) e->stopped = true;
  for (auto& c : calls_) c->cancelled = true;
  if (running_ == 0) Sweep();
}

// The entry is listed before its first run, so the routine can already be stopped by owner or name
// from inside it. If it ends without waiting, the returned handle is non-empty but IsRunning gives
// false for it.
RoutineHandle Scheduler::Start(Component* owner, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->ownerLife = owner ? static_cast<const Object*>(owner)->life() : nullptr;
  e->name = std::move(name);
  e->root = routine.release();
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  RoutineHandle h{raw->id};
  if (!Advance(*raw, Kind::None, true)) raw->stopped = true;
  if (running_ == 0) Sweep();
  return h;
}

// A routine may stop itself this way. Its frame is then still executing, so it must not be
// destroyed here; running_ holds Sweep back.
void Scheduler::Stop(RoutineHandle h) {
  for (auto& e : entries_)
    if (e->id == h.id) e->stopped = true;
  if (running_ == 0) Sweep();
}

void Scheduler::Stop(const Component* owner, const std::string& name) {
  for (auto& e : entries_)
    if (e->owner == owner && e->name == name) e->stopped = true;
  if (running_ == 0) Sweep();
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner) e->stopped = true;
  if (running_ == 0) Sweep();
}

bool Scheduler::IsRunning(RoutineHandle h) const {
  for (auto& e : entries_)
    if (e->id == h.id) return !e->stopped;
  return false;
}

int Scheduler::RunningCount(const Component* owner) const {
  int n = 0;
  for (auto& e : entries_) n += (e->owner == owner && !e->stopped);
  return n;
}

// A negative delay counts as 0, and a repeatRate of 0 or less means a single call. A call added
// while calls are being run waits for the next RunRoutines.
void Scheduler::Invoke(Component* owner, std::string name, float delay, std::function<void()> fn, float repeatRate) {
  auto c = std::make_unique<Call>();
  c->owner = owner;
  c->ownerLife = owner ? static_cast<const Object*>(owner)->life() : nullptr;
  c->name = std::move(name);
  c->at = clock_.time + std::max(0.f, delay);
  c->rate = repeatRate;
  c->fn = std::move(fn);
  calls_.push_back(std::move(c));
}

void Scheduler::CancelInvoke(const Component* owner, const std::string& name) {
  for (auto& c : calls_)
    if (c->owner == owner && c->name == name) c->cancelled = true;
}

void Scheduler::CancelInvoke(const Component* owner) {
  for (auto& c : calls_)
    if (c->owner == owner) c->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
  for (auto& c : calls_)
    if (c->owner == owner && c->name == name && !c->cancelled) return true;
  return false;
}

// Tells whether a wait is over in this phase. Timed, next-frame and predicate waits also need a
// later frame than the one they began in, so Wait(0) still skips to the next frame. An empty
// predicate ends the wait. Child is not ready by itself: Advance resumes the parent when the child
// is done.
bool Scheduler::Ready(const WaitState& w, Kind phase) const {
  const bool later = clock_.frameCount > w.frame;
  switch (w.kind) {
    case Kind::None: return true;
    case Kind::Seconds: return phase == Kind::None && later && clock_.time >= w.until;
    case Kind::Realtime: return phase == Kind::None && later && clock_.realtime >= w.until;
    case Kind::NextFrame: return phase == Kind::None && later;
    case Kind::EndOfFrame: return phase == Kind::EndOfFrame;
    case Kind::FixedUpdate: return phase == Kind::FixedUpdate && clock_.fixedTime > w.until;
    case Kind::Until: return phase == Kind::None && later && (!w.pred || w.pred());
    case Kind::While: return phase == Kind::None && later && !(w.pred && w.pred());
    case Kind::Child: return false;
  }
  return false;
}

// Runs the innermost child until it meets a wait that isn't over. A finished child is destroyed
// and its parent's wait reset to None, which is ready in any phase, so the parent goes on in the
// same pass. False means the root itself has finished; true covers both waiting and stopped.
// `force` skips the readiness test for the first resume only.
bool Scheduler::Advance(Entry& e, Kind phase, bool force) {
  for (;;) {
    if (e.stopped) return true;
    if (e.ownerLife && !e.ownerLife->alive) {
      e.stopped = true;
      return true;
    }
    Routine::Handle parent{};
    Routine::Handle leaf = e.root;
    while (!leaf.done() && leaf.promise().wait.kind == Kind::Child && leaf.promise().child) {
      parent = leaf;
      leaf = leaf.promise().child;
    }
    if (leaf.done()) {
      if (!parent) return false;
      // Cleared before the child is destroyed, or the parent's promise would destroy the same
      // frame again later.
      parent.promise().child = {};
      leaf.destroy();
      parent.promise().wait = WaitState{};
      continue;
    }
    if (!force && !Ready(leaf.promise().wait, phase)) return true;
    force = false;
    leaf.promise().wait = WaitState{};
    ++running_;
    leaf.resume();
    --running_;
  }
}

void Scheduler::RunPhase(Kind phase) {
  ++running_;
  // Routines started during the phase have already run to their first wait and are left for a
  // later one. They may make the vector grow, hence indices instead of iterators; the entries
  // themselves don't move.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    if (!Advance(e, phase, false)) e.stopped = true;
  }
  --running_;
}

void Scheduler::RunRoutines() {
  RunPhase(Kind::None);
  ++running_;
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    Call& c = *calls_[i];
    // Repeating calls catch up a little at low frame rates, but never spin.
    for (int guard = 0; guard < 8; ++guard) {
      if (c.cancelled) break;
      if (c.ownerLife && !c.ownerLife->alive) {
        c.cancelled = true;
        break;
      }
      if (clock_.time < c.at) break;
      // Rescheduled before the call, so a single call no longer counts as pending inside its own
      // function. With a rate of 0.1, due at 1.0 and the clock at 1.35, it runs for 1.0, 1.1, 1.2
      // and 1.3, and is next due at 1.4.
      if (c.rate > 0)
        c.at += c.rate;
      else
        c.cancelled = true;
      auto fn = c.fn;  // the call may cancel itself
      fn();
    }
  }
  --running_;
  Sweep();
}

void Scheduler::RunAfterFixed() {
  RunPhase(Kind::FixedUpdate);
  Sweep();
}

void Scheduler::RunEndOfFrame() {
  RunPhase(Kind::EndOfFrame);
  Sweep();
}

// Stopped entries leave the list before their frames are destroyed, so code run by destructors
// finds it intact. The rest keep their start order. Destroying a root also destroys its chain of
// children.
void Scheduler::Sweep() {
  if (running_ != 0) return;
  auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; });
  std::vector<std::unique_ptr<Entry>> gone;
  for (auto it = dead; it != entries_.end(); ++it) gone.push_back(std::move(*it));
  entries_.erase(dead, entries_.end());
  // Destroying a frame runs destructors of its locals, which may stop other routines.
  ++running_;
  for (auto& e : gone)
    if (e->root) e->root.destroy();
  --running_;
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](auto& c) { return c->cancelled; }), calls_.end());
}

}  // namespace eng
