// Cache files whose checksum is right but whose contents are not: written by a
// broken build, a bad copy or on purpose. Detour trusts every count and index
// in a tile, so the loader must refuse such a file and the mesh be rebuilt.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>  // only to lay out the tiles the tests damage
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/log/Log.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

// The file: magic, format, Detour version, key, origin, tile size, maxTiles,
// maxPolys, tile and polygon counts (60 bytes), then per tile its size and
// bytes, and last the checksum.
constexpr size_t kMaxTilesAt = 8 + 4 + 4 + 8 + 12 + 4 + 4;
constexpr size_t kMaxPolysAt = kMaxTilesAt + 4;
constexpr size_t kPolysAt = kMaxPolysAt + 8;
constexpr size_t kFirstTileAt = kPolysAt + 4 + 4;

int Align4(int v) { return (v + 3) & ~3; }

// Where the arrays of the first tile start in the file.
struct TileLayout {
  dtMeshHeader h;
  size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree;
  explicit TileLayout(const std::string& file) {
    std::memcpy(&h, file.data() + kFirstTileAt, sizeof h);
    verts = kFirstTileAt + Align4(sizeof(dtMeshHeader));
    polys = verts + Align4(int(sizeof(float)) * 3 * h.vertCount);
    links = polys + Align4(int(sizeof(dtPoly)) * h.polyCount);
    detailMeshes = links + Align4(int(sizeof(dtLink)) * h.maxLinkCount);
    detailVerts = detailMeshes + Align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount);
    detailTris = detailVerts + Align4(int(sizeof(float)) * 3 * h.detailVertCount);
    bvTree = detailTris + Align4(4 * h.detailTriCount);
  }
};

template <class T>
T Read(const std::string& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <class T>
void Put(std::string& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Writes a checksum that matches the damaged bytes.
void Reseal(std::string& b) {
  NavHasher h;
  h.AddBytes(b.data(), b.size() - sizeof(uint64_t));
  Put(b, b.size() - sizeof(uint64_t), h.value());
}

// Loads the cache (rebuilding when it is refused) and walks the mesh in a
// child, so a crash or a hang in Detour fails the case instead of the program.
// 0: refused and rebuilt; 1: loaded as it was; other: what went wrong.
int LoadInChild(const std::string& file) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(60);
    NavWorld w;
    LogCapture log;
    if (!w.nav->BuildCached(WallFloor(), file)) _exit(3);
    NavMeshPath path;
    bool found = NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path);
    NavMeshHit hit;
    NavMesh::Raycast({-8, 0, -8}, {8, 0, 8}, hit);
    NavMesh::SamplePosition({3, 0, 3}, hit, 2.f);
    if (w.nav->loadedFromCache()) _exit(1);
    if (!log.Contains(LogLevel::Warning, "damaged cache file")) _exit(4);
    _exit(found && path.Length() > 12.f ? 0 : 5);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct TileCache : ::testing::Test {
  fs::path dir;
  std::string file;
  std::string good;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          Str("outbreak_navtiles_", getpid(), "_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = (dir / "yard.navmesh").string();
    {
      NavWorld w;
      ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file));
    }
    good = Bytes();
    ASSERT_GT(good.size(), kFirstTileAt + sizeof(dtMeshHeader));
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& bytes) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
};

}  // namespace

TEST_F(TileCache, DamagedCountsAndIndicesWithAValidChecksumAreRebuilt) {
  const TileLayout t(good);
  ASSERT_EQ(t.h.magic, DT_NAVMESH_MAGIC);
  ASSERT_GT(t.h.polyCount, 1);
  ASSERT_GT(t.h.bvNodeCount, 0);
  ASSERT_GT(t.h.detailTriCount, 0);
  const size_t poly0 = t.polys;
  const size_t detail0 = t.detailMeshes;
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"maxTiles far above the tiles in the file", [](std::string& b) { Put<int32_t>(b, kMaxTilesAt, 1 << 16); }},
      {"maxTiles of a few million",
       [](std::string& b) {
         Put<int32_t>(b, kMaxTilesAt, 1 << 21);
         Put<int32_t>(b, kMaxPolysAt, 2);
       }},
      {"maxPolys below the polygons of a tile", [](std::string& b) { Put<int32_t>(b, kMaxPolysAt, 1); }},
      {"polygon count unlike the tiles'", [](std::string& b) { Put<uint32_t>(b, kPolysAt, 1u << 30); }},
      {"polygon vertex past the vertices",
       [&](std::string& b) { Put<unsigned short>(b, poly0 + offsetof(dtPoly, verts), 0xfff0); }},
      {"polygon with more vertices than a polygon holds",
       [&](std::string& b) { Put<unsigned char>(b, poly0 + offsetof(dtPoly, vertCount), 200); }},
      {"neighbour past the polygons",
       [&](std::string& b) { Put<unsigned short>(b, poly0 + offsetof(dtPoly, neis), 0x7ff0); }},
      {"polygon of an unknown type",
       [&](std::string& b) { Put<unsigned char>(b, poly0 + offsetof(dtPoly, areaAndtype), 0xff); }},
      {"detail triangles past the end",
       [&](std::string& b) { Put<unsigned int>(b, detail0 + offsetof(dtPolyDetail, triBase), 0x0fffffff); }},
      {"detail vertices past the end",
       [&](std::string& b) { Put<unsigned int>(b, detail0 + offsetof(dtPolyDetail, vertBase), 0x0fffffff); }},
      {"detail triangle corner past the vertices", [&](std::string& b) { Put<unsigned char>(b, t.detailTris, 250); }},
      {"bounding-volume leaf past the polygons",
       [&](std::string& b) {
         for (int i = 0; i < t.h.bvNodeCount; ++i) {
           size_t at = t.bvTree + i * sizeof(dtBVNode) + offsetof(dtBVNode, i);
           if (Read<int>(b, at) >= 0) return Put<int>(b, at, 1 << 28);
         }
       }},
      {"bounding-volume escape past the end",
       [&](std::string& b) {
         size_t at = t.bvTree + offsetof(dtBVNode, i);
         Put<int>(b, at, std::numeric_limits<int>::min());
       }},
      {"tile bounds not finite",
       [&](std::string& b) { Put<float>(b, kFirstTileAt + offsetof(dtMeshHeader, bmax), NAN); }},
      {"tile size not finite", [](std::string& b) { Put<float>(b, kMaxTilesAt - 8, INFINITY); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    ASSERT_NE(bytes, good);
    Reseal(bytes);
    Write(bytes);
    EXPECT_EQ(LoadInChild(file), 0);
    EXPECT_TRUE(Bytes() == good) << "the rebuilt mesh replaces the damaged file";
  }
}

// Any one word of a tile changed, the checksum made to match: whatever the
// loader makes of it, the mesh it hands to Detour must take every query.
TEST_F(TileCache, EveryDamagedWordOfATileIsSafeToQuery) {
  const size_t tileSize = Read<uint32_t>(good, kFirstTileAt - 4);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(240);
    uint32_t seed = 12345;
    const uint32_t patterns[] = {0, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0xffffu, 0x100u, 7};
    for (size_t at = kFirstTileAt; at + 4 <= kFirstTileAt + tileSize; at += 4) {
      std::string bytes = good;
      seed = seed * 1664525u + 1013904223u;
      Put<uint32_t>(bytes, at, patterns[(seed >> 16) % std::size(patterns)] ^ (seed & 0xff));
      Reseal(bytes);
      Write(bytes);
      NavWorld w;
      LogCapture quiet;
      if (!w.nav->BuildCached(WallFloor(), file)) _exit(3);
      NavMeshPath path;
      NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path);
      NavMesh::CalculatePath({-9, 0, -9}, {9, 0, 9}, path);
      NavMeshHit hit;
      NavMesh::Raycast({-8, 0, -8}, {8, 0, 8}, hit);
      NavMesh::SamplePosition({3, 0, 3}, hit, 2.f);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? Str("killed by signal ", WTERMSIG(status)) : Str("exit ", WEXITSTATUS(status)));
}
