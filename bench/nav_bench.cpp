// Navigation: building the mesh of a Sandbox-sized yard (a 40 x 40 m floor,
// walls round it and across it, a ramp and some crates), reading it back from
// its cache file, path queries across it, and a frame of a crowd of agents.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"

using namespace eng;

namespace {

// Lays out one fixed yard of boxes and times building its mesh, loading it from a cache file,
// finding a path and stepping a crowd. Each benchmark makes its own World with a NavigationSystem
// and gives it the same geometry. Path queries and agents are handed no system, so the mesh has to
// be built before they run.
Mat4 At(const Vec3& p, float yaw = 0, float pitch = 0) {
  return glm::translate(Mat4(1.f), p) * glm::mat4_cast(EulerToQuat({pitch, yaw, 0}));
}

NavGeometry Sandbox() {
  NavGeometry g;
  g.AddBox(At({0, -0.5f, 0}), Vec3(0), {40, 1, 40});
  // Centred at 20.25 and 0.5 thick, a wall's inner face stands at 20, flush with the floor's edge;
  // the length of 41 closes the corners.
  for (int s = -1; s <= 1; s += 2) {  // the yard's walls
    g.AddBox(At({0, 1.5f, 20.25f * s}), Vec3(0), {41, 3, 0.5f});
    g.AddBox(At({20.25f * s, 1.5f, 0}), Vec3(0), {0.5f, 3, 41});
  }
  g.AddBox(At({-6, 1.5f, 4}), Vec3(0), {16, 3, 0.4f});
  g.AddBox(At({9, 1.5f, -6}), Vec3(0), {0.4f, 3, 14});
  g.AddBox(At({4, 1.5f, 12}, 30), Vec3(0), {8, 3, 0.4f});
  // A ramp up onto a platform.
  g.AddBox(At({-12, 1, -12}), Vec3(0), {6, 2, 6});
  // Tilted by 18 degrees, the 6.5 m slab climbs about 6.5 * sin 18 = 2 m, the platform's height.
  g.AddBox(At({-12, 1, -6.2f}, 0, 18), Vec3(0), {3, 0.3f, 6.5f});
  const Vec3 crates[] = {{3, 0.5f, -3}, {-3, 0.75f, -9}, {14, 1, 14},     {-15, 0.5f, 14},
                         {6, 0.5f, 6},  {-8, 1, 10},     {15, 0.5f, -15}, {0, 0.5f, -16}};
  int i = 0;
  for (const Vec3& c : crates) {
    // The edge is twice the centre's height, so every crate rests on the floor: y = 0.75 gives a
    // 1.5 m cube.
    float s = c.y * 2;
    g.AddBox(At(c, 17.f * i++), Vec3(0), {s, s, s});
  }
  return g;
}

// Declared first in each benchmark, so it is destroyed last and the World's teardown is quiet too.
struct Quiet {
  Quiet() { Log::SetPrintLevel(LogLevel::Error); }
  ~Quiet() { Log::SetPrintLevel(LogLevel::Info); }
};

void BM_BuildSandbox(benchmark::State& state) {
  Quiet quiet;
  World w;
  auto* nav = w.AddOwnedSystem(std::make_unique<NavigationSystem>());
  nav->buildThreads = static_cast<int>(state.range(0));
  NavGeometry g = Sandbox();
  for (auto _ : state) {
    if (!nav->Build(g)) state.SkipWithError("build failed");
  }
  state.counters["polygons"] = nav->polygonCount();
  state.counters["tiles"] = nav->tileCount();
}
BENCHMARK(BM_BuildSandbox)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadSandboxFromCache(benchmark::State& state) {
  Quiet quiet;
  std::string file =
      (std::filesystem::temp_directory_path() / Str("outbreak_nav_bench_", getpid(), ".navmesh")).string();
  World w;
  auto* nav = w.AddOwnedSystem(std::make_unique<NavigationSystem>());
  NavGeometry g = Sandbox();
  // Untimed: leaves the cache file in place for the loop, which reports an error if a call had to
  // build instead of load.
  nav->BuildCached(g, file);
  for (auto _ : state) {
    // Hashing the geometry is part of every load.
    if (!nav->BuildCached(g, file) || !nav->loadedFromCache()) state.SkipWithError("cache not read");
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadSandboxFromCache)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_PathAcrossSandbox(benchmark::State& state) {
  Quiet quiet;
  World w;
  auto* nav = w.AddOwnedSystem(std::make_unique<NavigationSystem>());
  nav->Build(Sandbox());
  NavMeshPath path;
  for (auto _ : state) {
    // The straight line between these corners would hit the wall at z = 4 (at x = -4) and the one
    // at x = 9 (at z = -9), so the path has to bend.
    NavMesh::CalculatePath({-17, 0, 17}, {17, 0, -17}, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_PathAcrossSandbox)->Unit(benchmark::kMicrosecond);

// One frame of N agents chasing a target that walks round the yard.
void BM_CrowdFrame(benchmark::State& state) {
  Quiet quiet;
  World w;
  auto* nav = w.AddOwnedSystem(std::make_unique<NavigationSystem>());
  nav->Build(Sandbox());
  const int n = static_cast<int>(state.range(0));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < n; ++i) {
    GameObject* g = w.CreateObject("Zombie");
    // Rows of twelve, 3 m apart: agent 13 starts at x = -15, z = -15.
    g->transform()->SetPosition({-18 + (i % 12) * 3.f, 0, -18 + (i / 12) * 3.f});
    agents.push_back(g->AddComponent<NavMeshAgent>());
  }
  float t = 0;
  for (auto _ : state) {
    t += 1 / 60.f;
    // A circle of radius 15 at 0.2 radians a second moves the target at 3 m/s, so every agent gets
    // a new destination each frame.
    Vec3 target(std::cos(t * 0.2f) * 15, 0, std::sin(t * 0.2f) * 15);
    for (NavMeshAgent* a : agents) a->SetDestination(target);
    w.Step(1 / 60.f);
  }
}
BENCHMARK(BM_CrowdFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
