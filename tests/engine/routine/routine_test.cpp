/*
 * Runs coroutines and delayed calls on a World that the tests advance by hand with Step, so no
 * test has to sleep. The coroutines at the top write to a caller's log or counter; a test starts
 * them on a component, steps the world and compares what was written. Starting a routine runs it
 * at once up to its first wait, and later parts run inside Step.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {
struct Host : Component {};

Routine Steps(std::vector<std::string>* log) {
  log->push_back("begin");
  co_await Wait(0.5f);
  log->push_back("after wait");
  co_await NextFrame();
  log->push_back("next frame");
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child");
  co_await Wait(0.1f);
  log->push_back("child done");
}

Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent");
  co_await Child(log);
  log->push_back("parent done");
}

// Counts once when started and once per frame after that, so a start and two steps give 3.
Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}
}  // namespace

TEST(Routine, RunsToFirstWaitAtOnceThenFollowsGameTime) {
  World w;
  auto* h = w.CreateObject("H")->AddComponent<Host>();
  std::vector<std::string> log;
  h->StartRoutine(Steps(&log), "Steps");
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  for (int i = 0; i < 4; ++i) w.Step(0.1f);  // t = 0.4
  EXPECT_EQ(log.size(), 1u);
  w.Step(0.1f);  // t = 0.5
  EXPECT_EQ(log.back(), "after wait");
  w.Step(0.1f);
  EXPECT_EQ(log.back(), "next frame");
  EXPECT_EQ(w.scheduler().RunningCount(h), 0);
}

TEST(Routine, WaitFollowsTimeScaleButRealtimeDoesNot) {
  World w;
  auto* h = w.CreateObject("H")->AddComponent<Host>();
  bool scaled = false, real = false;
  // The flag is a parameter because the coroutine frame copies parameters; a capture would stay in
  // the lambda object, which would then have to outlive the routine.
  auto scaledR = [](bool* f) -> Routine {
    co_await Wait(1.f);
    *f = true;
  };
  auto realR = [](bool* f) -> Routine {
    co_await WaitRealtime(1.f);
    *f = true;
  };
  h->StartRoutine(scaledR(&scaled));
  h->StartRoutine(realR(&real));
  w.clock().timeScale = 0.f;
  // Twelve steps of 0.1 make 1.2 s, past the 1 s real wait, while scaled time stands still.
  for (int i = 0; i < 12; ++i) w.Step(0.1f);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
}

TEST(Routine, NestedRoutineContinuesParentWhenDone) {
  World w;
  auto* h = w.CreateObject("H")->AddComponent<Host>();
  std::vector<std::string> log;
  h->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  w.Step(0.05f);
  EXPECT_EQ(log.size(), 2u);
  // 0.05 + 0.06 = 0.11 passes the child's 0.1 wait, and the parent goes on in that same step.
  w.Step(0.06f);
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST(Routine, StoppedByNameByDeactivationAndByDestroy) {
  World w;
  GameObject* g = w.CreateObject("H");
  auto* h = g->AddComponent<Host>();
  int a = 0, b = 0;
  h->StartRoutine(Forever(&a), "A");
  h->StartRoutine(Forever(&b), "B");
  w.Step(0.1f);
  h->StopRoutine("A");
  w.Step(0.1f);
  // One tick at the start and one in the first step; B also gets the step after A was stopped.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  g->SetActive(false);
  w.Step(0.1f);
  EXPECT_EQ(b, 3);
  g->SetActive(true);
  EXPECT_FALSE(w.scheduler().IsRunning(RoutineHandle{1}));
  int c = 0;
  h->StartRoutine(Forever(&c));
  w.Destroy(g);  // the object lives to the end of this frame
  w.Step(0.1f);
  w.Step(0.1f);
  // One tick at the start and one in the frame that destroys the object, then no more.
  EXPECT_EQ(c, 2);
  // A routine can't start on an inactive object.
  GameObject* off = w.CreateObject("Off");
  off->SetActive(false);
  EXPECT_FALSE(off->AddComponent<Host>()->StartRoutine(Forever(&c)));
}

TEST(Routine, EndOfFrameRunsAfterUpdateInSameFrame) {
  struct Order : Component {
    std::vector<std::string>* log;
    explicit Order(std::vector<std::string>* l) : log(l) {}
    void Update() override { log->push_back("update"); }
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;  // outlives the world, which logs as it closes
  World w;
  auto* o = w.CreateObject("O")->AddComponent<Order>(&log);
  auto eof = [](std::vector<std::string>* l) -> Routine {
    co_await EndOfFrame();
    l->push_back("end of frame");
  };
  // Stops at EndOfFrame before any logging, so all three entries come from the single Step below.
  o->StartRoutine(eof(&log));
  w.Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "end of frame"}));
}

TEST(Invoke, DelayedAndRepeatingCallsByName) {
  World w;
  GameObject* g = w.CreateObject("H");
  auto* h = g->AddComponent<Host>();
  int once = 0, rep = 0;
  h->Invoke("Once", 0.3f, [&] { ++once; });
  h->InvokeRepeating("Rep", 0.1f, 0.2f, [&] { ++rep; });
  EXPECT_TRUE(h->IsInvoking("Rep"));
  for (int i = 0; i < 10; ++i) w.Step(0.1f);  // t = 1.0: repeats at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(h->IsInvoking("Once"));
  EXPECT_EQ(rep, 5);
  h->CancelInvoke("Rep");
  // Covers 1.1, 1.3 and 1.5, when an uncancelled repeat would be due.
  w.Step(0.5f);
  EXPECT_EQ(rep, 5);
  h->Invoke("Later", 1.f, [&] { ++once; });
  w.Destroy(g);
  // Two seconds pass the 1 s delay, so only the destruction keeps the call from running.
  w.Step(2.f);
  EXPECT_EQ(once, 1);
}
