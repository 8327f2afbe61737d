// The navigation cache: the input is a "<scene>.navmesh" file, read the way a
// scene activation reads it (NavigationSystem::BuildCached with its checks;
// a refused file is rebuilt and replaced), then walked on by queries and an
// agent, since a damaged tile can also break later queries.
//
// The file's key and trailing checksum are set to what the loader expects
// before it is written: the fuzzer would almost never hit a 64-bit checksum
// by chance, and a file with a valid checksum but damaged contents is exactly
// what the checks behind it are for.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/NavFuzzWorld.h"

namespace {

// "OBNAVMSH", format, Detour version, then the key.
constexpr size_t kKeyOffset = 16;

const fuzz::Scratch& Folder() {
  static fuzz::Scratch dir("navcache");
  return dir;
}

const eng::NavGeometry& Yard() {
  static const eng::NavGeometry g = fuzz::NavYard();
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  Folder();
  Yard();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  const uint64_t key = Yard().Hash();
  if (bytes.size() >= kKeyOffset + sizeof key) std::memcpy(bytes.data() + kKeyOffset, &key, sizeof key);
  if (bytes.size() >= kKeyOffset + 2 * sizeof key) {
    eng::NavHasher h;
    h.AddBytes(bytes.data(), bytes.size() - sizeof(uint64_t));
    const uint64_t sum = h.value();
    std::memcpy(bytes.data() + bytes.size() - sizeof sum, &sum, sizeof sum);
  }
  const std::string file = Folder() / "Yard.navmesh";
  fuzz::WriteFile(file, bytes.data(), bytes.size());

  eng::World world;
  auto* nav = world.AddOwnedSystem(std::make_unique<eng::NavigationSystem>());
  nav->buildThreads = 1;
  const bool built = nav->BuildCached(Yard(), file);
  FUZZ_CHECK(built && nav->hasMesh(), "no navigation mesh although the yard can always be built");
  // Queries on a rebuilt mesh prove nothing about the file.
  if (!nav->loadedFromCache()) return 0;

  for (const auto& a : fuzz::kNavProbes) {
    const eng::Vec3 from(a[0], a[1], a[2]);
    eng::NavMeshHit hit;
    nav->SamplePosition(from, hit, 2.f);
    for (const auto& b : fuzz::kNavProbes) {
      const eng::Vec3 to(b[0], b[1], b[2]);
      eng::NavMeshPath path;
      nav->CalculatePath(from, to, path);
      nav->Raycast(from, to, hit);
    }
  }
  eng::GameObject* walker = world.CreateObject("Walker");
  walker->transform()->SetPosition({0, 0, -2});
  auto* agent = walker->AddComponent<eng::NavMeshAgent>();
  agent->SetDestination({0, 0, 2});
  for (int i = 0; i < 10; ++i) world.Step(1 / 30.f);
  return 0;
}
