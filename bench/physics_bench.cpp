// Physics: queries against a map of 2,000 static colliders, and a step with
// 200 bodies awake in a pile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Times queries and steps against physics scenes prepared outside the timed loops. The query
// benchmarks share one Map, built on first use and kept until the process ends, and walk its rays
// in the same order, so they all meet the same scenery. BM_StepStaticMap steps that shared map
// too, while BM_Step200 fills a World of its own. Fixed random seeds make the scenes repeat from
// run to run, which keeps timings comparable.
constexpr int kStatic = 2000;
constexpr float kMapHalf = 200.f;  // a 400 m square

// Map fills dir with unit vectors, so the distances given to the queries are in metres.
struct Ray {
  Vec3 origin, dir;
};

// Boxes, spheres and capsules of 0.5 to 4 m, turned at random, on a few layers,
// over a 400 m square with a ground slab: a map's worth of scenery.
struct Map {
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
  std::vector<Ray> rays;

  Map() {
    world = std::make_unique<World>(WorldOptions{0.02f, true});
    physics = PhysicsWorld::Get(*world);
    // Scenery and rays draw from this one generator, so adding or removing a draw changes
    // everything placed after it and makes old timings incomparable.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-kMapHalf, kMapHalf), size(0.5f, 4.f), height(0.f, 8.f),
        angle(0.f, 360.f), unit(0.f, 1.f);
    const int layers[] = {0, 0, 1, 8, 13};
    GameObject* ground = world->CreateObject("Ground");
    ground->transform()->localPosition = Vec3(0, -0.5f, 0);
    ground->AddComponent<BoxCollider>()->size = Vec3(2 * kMapHalf, 1, 2 * kMapHalf);
    // Starts at 1 because the ground slab is the first of the kStatic colliders.
    for (int i = 1; i < kStatic; ++i) {
      GameObject* g = world->CreateObject("Prop");
      g->transform()->localPosition = Vec3(pos(rng), height(rng), pos(rng));
      g->transform()->SetEulerAngles(Vec3(angle(rng) * 0.1f, angle(rng), angle(rng) * 0.1f));
      // Layer 0 is listed twice, so it receives two props in five and the other layers one in
      // five.
      g->layer = layers[i % 5];
      float kind = unit(rng);
      if (kind < 0.5f) {
        g->AddComponent<BoxCollider>()->size = Vec3(size(rng), size(rng), size(rng));
      } else if (kind < 0.75f) {
        g->AddComponent<SphereCollider>()->radius = size(rng) * 0.5f;
      } else {
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = size(rng) * 0.25f;
        // Adding both radii keeps the height above the capsule's diameter: draws of 2 and 3 give a
        // radius of 0.5 and a height of 4.
        c->height = size(rng) + 2 * c->radius;
        c->direction = i % 3;
      }
    }
    // No step runs between placing the props and the first query, so the new transforms are handed
    // to physics here.
    physics->SyncTransforms();
    // Shots and probes at head height in all directions, slightly up or down.
    for (int i = 0; i < 4096; ++i) {
      float a = angle(rng) * kDeg2Rad;
      // The horizontal part has length 1 and y stays within 0.2 of zero, so a ray tilts by at most
      // about 11 degrees.
      Vec3 d(std::cos(a), unit(rng) * 0.4f - 0.2f, std::sin(a));
      rays.push_back({Vec3(pos(rng), 0.5f + unit(rng) * 2.5f, pos(rng)), glm::normalize(d)});
    }
  }
};

// Callers fetch the map before their timed loop, so building it on the first call is not measured.
Map& TheMap() {
  static Map m;
  return m;
}

void BM_Raycast(benchmark::State& state) {
  Map& m = TheMap();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The mask wraps the index, 4096 becoming 0, and works because the ray count is a power of
    // two; change both together.
    const Ray& r = m.rays[i++ & 4095];
    hits += Physics::Raycast(r.origin, r.dir, hit, 100.f);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = double(hits) / double(i);
}
BENCHMARK(BM_Raycast);

// Each ray timed on its own: the median and the slow tail.
void BM_RaycastLatency(benchmark::State& state) {
  Map& m = TheMap();
  std::vector<double> ns;
  // Room for the 8 registered iterations, 32768 samples, so the vector does not grow between timed
  // rays.
  ns.reserve(m.rays.size() * 8);
  RaycastHit hit;
  for (auto _ : state) {
    for (const Ray& r : m.rays) {
      auto t0 = std::chrono::steady_clock::now();
      bool got = Physics::Raycast(r.origin, r.dir, hit, 100.f);
      auto t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(got);
      ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
  }
  // The percentiles are read by position, so the samples must be in order; p95 of 32768 is index
  // 31129.
  std::sort(ns.begin(), ns.end());
  state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
  state.counters["p95_us"] = ns[ns.size() * 95 / 100] / 1000.0;
  state.counters["max_us"] = ns.back() / 1000.0;
}
BENCHMARK(BM_RaycastLatency)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_RaycastEndless(benchmark::State& state) {
  Map& m = TheMap();
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = m.rays[i++ & 4095];
    // Passes no maximum distance, unlike BM_Raycast with its 100 m, so the difference shows what
    // the default reach costs.
    benchmark::DoNotOptimize(Physics::Raycast(r.origin, r.dir, hit));
  }
}
BENCHMARK(BM_RaycastEndless);

void BM_SphereCast(benchmark::State& state) {
  Map& m = TheMap();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = m.rays[i++ & 4095];
    hits += Physics::SphereCast(r.origin, 0.3f, r.dir, hit, 50.f);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = double(hits) / double(i);
}
BENCHMARK(BM_SphereCast);

void BM_CapsuleCast(benchmark::State& state) {
  Map& m = TheMap();
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = m.rays[i++ & 4095];
    // Flattened to move like a walker; the horizontal part of a ray is never zero, so it can be
    // normalised.
    Vec3 dir = glm::normalize(Vec3(r.dir.x, 0, r.dir.z));
    // End points at 0.4 and 1.6 with a radius of 0.4 make a capsule 2 m tall, standing on the
    // ray's origin.
    benchmark::DoNotOptimize(
        Physics::CapsuleCast(r.origin + Vec3(0, 0.4f, 0), r.origin + Vec3(0, 1.6f, 0), 0.4f, dir, hit, 2.f));
  }
}
BENCHMARK(BM_CapsuleCast);

void BM_OverlapSphere(benchmark::State& state) {
  Map& m = TheMap();
  size_t i = 0, found = 0;
  Collider* buf[64];
  for (auto _ : state) {
    const Ray& r = m.rays[i++ & 4095];
    found += static_cast<size_t>(Physics::OverlapSphereNonAlloc(r.origin, 7.f, buf));
    benchmark::DoNotOptimize(buf);
  }
  // The mean number of colliders reported per 7 m sphere, as i counts the queries.
  state.counters["found"] = double(found) / double(i);
}
BENCHMARK(BM_OverlapSphere);

// The per-step cost of a map's scenery alone: every static collider is
// checked for moves and changes.
void BM_StepStaticMap(benchmark::State& state) {
  // The map has no rigid bodies, so stepping it leaves the shared scenery in place for the other
  // benchmarks.
  Map& m = TheMap();
  for (auto _ : state) m.physics->Simulate(0.02f);
}
BENCHMARK(BM_StepStaticMap)->Unit(benchmark::kMicrosecond);

// 200 boxes and balls heaped in a walled pit, kept awake, each step timed.
void BM_Step200(benchmark::State& state) {
  World w(WorldOptions{0.02f, true});
  PhysicsWorld* physics = PhysicsWorld::Get(w);
  auto wall = [&](Vec3 p, Vec3 s) {
    GameObject* g = w.CreateObject("Wall");
    g->transform()->localPosition = p;
    g->AddComponent<BoxCollider>()->size = s;
  };
  wall(Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  // The walls' inner faces lie at 3.5, leaving a pit 7 m square.
  wall(Vec3(-4, 3, 0), Vec3(1, 6, 9));
  wall(Vec3(4, 3, 0), Vec3(1, 6, 9));
  wall(Vec3(0, 3, -4), Vec3(9, 6, 1));
  wall(Vec3(0, 3, 4), Vec3(9, 6, 1));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.1f, 0.1f);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 200; ++i) {
    // Layers of 6 by 6, so 36 bodies each: body 199 gets x = 1, z = 3, y = 5.
    int x = i % 6, z = (i / 6) % 6, y = i / 36;
    GameObject* g = w.CreateObject("Body");
    g->transform()->localPosition = Vec3(-2.5f + x + jitter(rng), 0.5f + y * 1.05f, -2.5f + z + jitter(rng));
    if (i % 2)
      g->AddComponent<BoxCollider>()->size = Vec3(0.8f);
    else
      g->AddComponent<SphereCollider>()->radius = 0.45f;
    auto* rb = g->AddComponent<Rigidbody>();
    // Sleeping bodies would make later steps cheaper than the pile this is meant to measure.
    rb->sleepThreshold = 0;
    bodies.push_back(rb);
  }
  for (int i = 0; i < 100; ++i) physics->Simulate(0.02f);  // settle into a heap
  int n = 0;
  for (auto _ : state) {
    if (++n % 50 == 0) {
      // Stir the heap so it keeps moving.
      state.PauseTiming();
      // Up to 2 m/s sideways and 3 upwards, once per 50 steps or simulated second; the pause keeps
      // these 200 calls out of the timing.
      for (Rigidbody* rb : bodies) rb->AddForce(Vec3(jitter(rng) * 20, 3, jitter(rng) * 20), ForceMode::VelocityChange);
      state.ResumeTiming();
    }
    physics->Simulate(0.02f);
  }
  // Read after the last step, it shows how many of the 200 bodies were still active.
  state.counters["active"] = physics->activeBodyCount();
}
BENCHMARK(BM_Step200)->Unit(benchmark::kMicrosecond);

}  // namespace
