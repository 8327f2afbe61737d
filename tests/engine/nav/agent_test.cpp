#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;

namespace {

struct Agents : ::testing::Test {
  NavWorld w;
  void SetUp() override { ASSERT_TRUE(w.nav->Build(WallFloor())); }
  NavMeshAgent* Spawn(const Vec3& at, const char* name = "Walker") {
    GameObject* g = w.world.CreateObject(name);
    g->transform()->SetPosition(at);
    return g->AddComponent<NavMeshAgent>();
  }
  // Steps until the agent stands still near its goal (or the time runs out).
  int WalkUntilStill(NavMeshAgent* a, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      w.Step(1);
      if (!a->pathPending() && glm::length(a->velocity()) < 0.01f && a->remainingDistance() < 5.f) return i;
    }
    return maxFrames;
  }
};

}  // namespace

TEST_F(Agents, WalksRoundTheWallAndStopsWithinStoppingDistance) {
  NavMeshAgent* a = Spawn({0, 0.7f, -5});
  // Placed on the mesh surface straight away.
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform()->position().y, 0, 0.2f);
  a->stoppingDistance = 1.5f;
  Vec3 goal(0, 0, 5);
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->pathPending() || a->hasPath());
  Vec3 last = a->transform()->position();
  float maxSpeed = 0;
  bool turned = false;
  int frames = 0;
  for (; frames < 1200; ++frames) {
    w.Step(1);
    Vec3 p = a->transform()->position();
    EXPECT_FALSE(CrossesWall(last, p)) << "frame " << frames;
    EXPECT_NEAR(p.y, 0, 0.25f);
    float v = glm::distance(p, last) * 60.f;
    maxSpeed = std::max(maxSpeed, v);
    // Faces where it walks.
    if (v > 2.f && glm::dot(a->transform()->forward(), glm::normalize(p - last)) > 0.9f) turned = true;
    last = p;
    if (frames > 30 && glm::length(a->velocity()) < 1e-3f) break;
  }
  ASSERT_LT(frames, 1200) << "never came to a stand";
  float d = glm::distance(last, goal);
  EXPECT_LE(d, 1.5f + 0.05f);
  EXPECT_GE(d, 1.0f) << "braked past the stopping distance";
  EXPECT_LE(a->remainingDistance(), 1.5f + 0.05f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_LE(maxSpeed, a->speed + 0.05f);
  EXPECT_GT(maxSpeed, a->speed * 0.9f);
  EXPECT_TRUE(turned);
  // Round the wall takes longer than the straight line would.
  EXPECT_GT(frames, static_cast<int>((10.f - 1.5f) / a->speed * 60.f));
}

TEST_F(Agents, FollowsTheTimeScale) {
  float travelled[3];
  const float scales[3] = {1.f, 0.5f, 0.f};
  for (int i = 0; i < 3; ++i) {
    NavMeshAgent* a = Spawn({-8, 0, -5});
    a->acceleration = 1000.f;  // at full speed at once, so distance = speed * time
    ASSERT_TRUE(a->SetDestination({8, 0, -5}));
    w.Step(1);  // the path search
    Time::SetTimeScale(scales[i]);
    Vec3 start = a->transform()->position();
    w.Step(60);
    travelled[i] = glm::distance(a->transform()->position(), start);
    Time::SetTimeScale(1.f);
    w.world.DestroyImmediate(a->gameObject());
  }
  EXPECT_NEAR(travelled[0], 3.5f, 0.2f);
  EXPECT_NEAR(travelled[1], 1.75f, 0.15f);
  EXPECT_EQ(travelled[2], 0.f);
}

TEST_F(Agents, TwoAgentsCrossingKeepApart) {
  // Head on along the same line, on the open side of the wall.
  NavMeshAgent* a = Spawn({-8, 0, -5}, "A");
  NavMeshAgent* b = Spawn({8, 0, -5}, "B");
  ASSERT_TRUE(a->SetDestination({8, 0, -5}));
  ASSERT_TRUE(b->SetDestination({-8, 0, -5}));
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    w.Step(1);
    Vec3 pa = a->transform()->position(), pb = b->transform()->position();
    closest = std::min(closest, glm::distance(Vec3(pa.x, 0, pa.z), Vec3(pb.x, 0, pb.z)));
  }
  // Two radii of 0.5: avoidance keeps them from even touching.
  EXPECT_GT(closest, 1.f);
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(8, 0, -5)), 0.5f);
  EXPECT_LT(glm::distance(b->transform()->position(), Vec3(-8, 0, -5)), 0.5f);
}

TEST_F(Agents, DestinationOffTheMeshIsClampedOrRefused) {
  NavMeshAgent* a = Spawn({0, 0, -5});
  // 3 m beyond the floor's edge: it walks to the edge.
  ASSERT_TRUE(a->SetDestination({0, 0, -13}));
  EXPECT_NEAR(a->destination().z, -9.5f, 0.3f);
  WalkUntilStill(a);
  EXPECT_NEAR(a->transform()->position().z, -9.5f, 0.3f);
  // Far from any mesh: refused, said so once, and the agent stays put.
  LogCapture log;
  Vec3 before = a->transform()->position();
  EXPECT_FALSE(a->SetDestination({0, 0, 80}));
  EXPECT_FALSE(a->SetDestination({0, 0, 80}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("is not near the navigation mesh"));
  w.Step(60);
  EXPECT_LT(glm::distance(a->transform()->position(), before), 0.05f);
  EXPECT_FALSE(a->SetDestination({NAN, 0, 0}));
}

TEST(AgentsApart, UnreachableDestinationWalksToTheClosestPoint) {
  NavWorld w;
  NavGeometry g = WallFloor();
  g.AddBox(At({0, 1.f, 15}), Vec3(0), {6, 2.f, 6});  // a platform nothing leads up to
  ASSERT_TRUE(w.nav->Build(g));
  GameObject* o = w.world.CreateObject("Walker");
  o->transform()->SetPosition({0, 0, 5});
  auto* a = o->AddComponent<NavMeshAgent>();
  ASSERT_TRUE(a->SetDestination({0, 2, 15}));
  w.Step(600);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_NEAR(o->transform()->position().z, 9.5f, 0.3f);
  EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

TEST_F(Agents, StopResetWarpAndMovesByCode) {
  NavMeshAgent* a = Spawn({-8, 0, -5});
  ASSERT_TRUE(a->SetDestination({8, 0, -5}));
  w.Step(30);
  a->isStopped = true;
  w.Step(60);  // brakes to a stand, keeps its path
  Vec3 held = a->transform()->position();
  w.Step(30);
  EXPECT_LT(glm::distance(a->transform()->position(), held), 0.01f);
  EXPECT_TRUE(a->hasPath());
  a->isStopped = false;
  w.Step(30);
  EXPECT_GT(a->transform()->position().x, held.x + 0.5f);

  // Moving the Transform from code: goes on to the same goal from there.
  a->transform()->SetPosition({-8, 0, 8});
  w.Step(1);
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(-8, 0, 8)), 0.3f);
  w.Step(900);
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(8, 0, -5)), 0.5f);

  // Warp drops the path; ResetPath brakes to a stand.
  ASSERT_TRUE(a->Warp({5, 3, 5}));
  EXPECT_NEAR(a->transform()->position().y, 0, 0.2f);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.f);
  ASSERT_TRUE(a->SetDestination({-5, 0, 5}));
  w.Step(60);
  a->ResetPath();
  w.Step(60);
  Vec3 p = a->transform()->position();
  w.Step(30);
  EXPECT_LT(glm::distance(a->transform()->position(), p), 0.01f);
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->Warp({0, 0, 90}));
}

TEST_F(Agents, ChasingAMovingGoalKeepsThePathAndCatchesUp) {
  NavMeshAgent* a = Spawn({0, 0, -8});
  a->stoppingDistance = 1.f;
  // The goal walks round the wall's end at 2 m/s; the agent is asked every frame.
  Vec3 goal(0, 0, 5);
  for (int i = 0; i < 600; ++i) {
    goal.x = std::min(8.f, goal.x + 2.f / 60.f);
    ASSERT_TRUE(a->SetDestination(goal));
    w.Step(1);
    EXPECT_FALSE(CrossesWall(a->transform()->position(), a->transform()->position()));
  }
  EXPECT_LT(glm::distance(a->transform()->position(), goal), 1.1f);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(Agents, DisabledAgentsLeaveTheCrowdAndManyFit) {
  std::vector<NavMeshAgent*> crowd;
  for (int i = 0; i < 100; ++i)  // more than the first crowd holds
    crowd.push_back(Spawn({-9 + (i % 10) * 1.8f, 0, 1 + (i / 10) * 0.85f}));
  EXPECT_EQ(w.nav->agentCount(), 100);
  for (NavMeshAgent* a : crowd) EXPECT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(crowd[0]->SetDestination({0, 0, -8}));
  w.Step(10);
  crowd[5]->SetEnabled(false);
  EXPECT_FALSE(crowd[5]->isOnNavMesh());
  EXPECT_FALSE(crowd[5]->SetDestination({0, 0, -8}));
  w.world.DestroyImmediate(crowd[6]->gameObject());
  EXPECT_EQ(w.nav->agentCount(), 98);
  w.Step(300);
  EXPECT_LT(crowd[0]->transform()->position().z, -5.f);
  crowd[5]->SetEnabled(true);
  EXPECT_TRUE(crowd[5]->SetDestination({0, 0, -8}));
}

TEST(AgentsApart, AgentWithoutMeshOrSystemSaysSo) {
  {
    World world;  // no NavigationSystem
    LogCapture log;
    auto* a = world.CreateObject("Lost")->AddComponent<NavMeshAgent>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no NavigationSystem"));
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));
    world.Step(1 / 60.f);
  }
  NavWorld w;  // a system with no mesh yet
  GameObject* early = w.world.CreateObject("Early");
  early->transform()->SetPosition({4, 0, 4});
  auto* a = early->AddComponent<NavMeshAgent>();
  LogCapture log;
  EXPECT_FALSE(a->SetDestination({1, 0, 1}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SetDestination needs"));
  // The mesh arrives: the agent is placed and can walk.
  ASSERT_TRUE(w.nav->Build(WallFloor()));
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->SetDestination({1, 0, 1}));
  // A second build (a scene reload) keeps it on, with its goal.
  ASSERT_TRUE(w.nav->Build(WallFloor()));
  EXPECT_TRUE(a->isOnNavMesh());
  w.Step(240);
  EXPECT_LT(glm::distance(a->transform()->position(), Vec3(1, 0, 1)), 0.3f);
}
