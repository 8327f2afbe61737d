// Cache files whose counts and indices are all in range but whose geometry is
// not what the builder makes: triangles-less detail meshes, points far outside
// their tile, folded polygons, neighbours that don't name each other back,
// portals on no side of the tile. Detour crashes on some of them in later
// queries (nearest point, the crowd's wall segments) and walks a ray round in
// a circle forever on others, so the loader must refuse them and rebuild.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>  // only to lay out the tiles the tests damage
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log/Log.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

// Magic, format, Detour version, key, origin, tile size, maxTiles, maxPolys,
// tile and polygon counts; then each tile's size and bytes.
constexpr size_t kTilesAt = 8 + 4 + 4 + 8 + 12 + 4 + 4 + 4 + 4;
constexpr size_t kFirstTileAt = kTilesAt + 4 + 4 + 4;

size_t A4(size_t v) { return (v + 3) & ~size_t(3); }

template <class T>
T Get(const std::string& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
template <class T>
void Set(std::string& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Where the arrays of a tile lie in the file.
struct Tile {
  size_t at;
  dtMeshHeader h;
  size_t verts, polys, details, detailVerts, detailTris;
  Tile(const std::string& b, size_t at) : at(at), h(Get<dtMeshHeader>(b, at)) {
    verts = at + A4(sizeof(dtMeshHeader));
    polys = verts + A4(sizeof(float) * 3 * h.vertCount);
    details = polys + A4(sizeof(dtPoly) * h.polyCount) + A4(sizeof(dtLink) * h.maxLinkCount);
    detailVerts = details + A4(sizeof(dtPolyDetail) * h.detailMeshCount);
    detailTris = detailVerts + A4(sizeof(float) * 3 * h.detailVertCount);
  }
  size_t Poly(int i) const { return polys + i * sizeof(dtPoly); }
  size_t Detail(int i) const { return details + i * sizeof(dtPolyDetail); }
};

// The tile with the most polygons: the wall's, with inner edges and portals.
Tile Busiest(const std::string& b) {
  Tile best(b, kFirstTileAt);
  size_t at = kFirstTileAt - 4;
  for (uint32_t i = 0, n = Get<uint32_t>(b, kTilesAt); i < n; ++i) {
    const Tile t(b, at + 4);
    if (t.h.polyCount > best.h.polyCount) best = t;
    at += 4 + Get<uint32_t>(b, at);
  }
  return best;
}

void Reseal(std::string& b) {
  NavHasher h;
  h.AddBytes(b.data(), b.size() - sizeof(uint64_t));
  Set(b, b.size() - sizeof(uint64_t), h.value());
}

// The floor with its wall, in tiles of 32 cells: several tiles with portals.
NavGeometry Floor() {
  NavGeometry g = WallFloor();
  g.settings.tileSize = 32;
  return g;
}

// Loads the file (rebuilding when refused), then queries between points all
// over the floor and lets an agent walk, in a child: a crash or a hang fails
// the case. 0: refused and rebuilt; 1: loaded as it was; other: what failed.
int LoadAndWalkInChild(const std::string& file) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    NavWorld w(1);
    LogCapture log;
    if (!w.nav->BuildCached(Floor(), file)) _exit(3);
    const Vec3 probes[] = {{0, 0, -5}, {0, 0, 5}, {-9.5f, 0, -9.5f}, {9.5f, 0, 9.5f},  {-9.5f, 0, 9.5f},
                           {7, 0, -3}, {0, 3, 0}, {12, 0, 12},       {-2, 0.4f, -9.8f}};
    for (const Vec3& a : probes) {
      NavMeshHit hit;
      NavMesh::SamplePosition(a, hit, 2.f);
      for (const Vec3& b : probes) {
        NavMeshPath path;
        NavMesh::CalculatePath(a, b, path);
        NavMesh::Raycast(a, b, hit);
      }
    }
    for (const Vec3& from : {Vec3(-9, 0, -9), Vec3(0, 0, -5)}) {
      GameObject* walker = w.world.CreateObject("Walker");
      walker->transform()->SetPosition(from);
      walker->AddComponent<NavMeshAgent>()->SetDestination({0, 0, 5});
    }
    w.Step(20, 1 / 30.f);
    if (w.nav->loadedFromCache()) _exit(1);
    _exit(log.Contains(LogLevel::Warning, "damaged cache file") ? 0 : 4);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct CacheGeometry : ::testing::Test {
  fs::path dir;
  std::string file, good;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          Str("outbreak_navgeom_", getpid(), "_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = (dir / "floor.navmesh").string();
    {
      NavWorld w;
      ASSERT_TRUE(w.nav->BuildCached(Floor(), file));
    }
    good = Bytes();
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

// The stricter checks must not refuse what the builder makes, in one tile or many.
TEST_F(CacheGeometry, SoundCachesOfOneTileOrManyStillLoad) {
  for (int tileSize : {0, 32, 16}) {
    SCOPED_TRACE(tileSize);
    NavGeometry g = WallFloor();
    if (tileSize) g.settings.tileSize = tileSize;
    const std::string path = (dir / Str("sound", tileSize, ".navmesh")).string();
    {
      NavWorld w;
      ASSERT_TRUE(w.nav->BuildCached(g, path));
    }
    NavWorld w;
    LogCapture log;
    ASSERT_TRUE(w.nav->BuildCached(g, path));
    EXPECT_TRUE(w.nav->loadedFromCache());
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "damaged cache file"));
  }
}

TEST_F(CacheGeometry, GeometryUnlikeTheBuildersIsRebuilt) {
  const Tile t = Busiest(good);
  ASSERT_EQ(t.h.magic, DT_NAVMESH_MAGIC);
  ASSERT_GT(t.h.polyCount, 1);
  auto poly = [&](const std::string& b, int i) { return Get<dtPoly>(b, t.Poly(i)); };
  // The first polygon edge that passes to a neighbour in the tile, or to the next tile.
  auto findEdge = [&](bool portal, int* pi, int* ej) {
    for (int i = 0; i < t.h.polyCount; ++i) {
      const dtPoly p = poly(good, i);
      for (int j = 0; j < p.vertCount; ++j)
        if (p.neis[j] != 0 && bool(p.neis[j] & DT_EXT_LINK) == portal) {
          *pi = i;
          *ej = j;
          return true;
        }
    }
    return false;
  };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"detail meshes without triangles",
       [&](std::string& b) {
         for (int i = 0; i < t.h.detailMeshCount; ++i)
           Set<unsigned char>(b, t.Detail(i) + offsetof(dtPolyDetail, triCount), 0);
       }},
      {"detail triangles of one corner",
       [&](std::string& b) {
         for (int i = 0; i < t.h.detailTriCount; ++i) Set<uint32_t>(b, t.detailTris + 4 * i, 0);
       }},
      {"a vertex far outside the tile", [&](std::string& b) { Set<float>(b, t.verts, 1e30f); }},
      {"a vertex a little outside the tile", [&](std::string& b) { Set<float>(b, t.verts, t.h.bmin[0] - 3.f); }},
      {"a vertex high above the tile", [&](std::string& b) { Set<float>(b, t.verts + 4, t.h.bmax[1] + 50.f); }},
      {"a polygon wound the other way",
       [&](std::string& b) {
         dtPoly p = poly(b, 0);
         std::reverse(p.verts, p.verts + p.vertCount);
         Set(b, t.Poly(0), p);
       }},
      {"neighbours that don't name each other back",
       [&](std::string& b) {
         int i = 0, j = 0;
         ASSERT_TRUE(findEdge(false, &i, &j));
         dtPoly p = poly(b, i);
         std::swap(p.neis[j], p.neis[(j + 1) % p.vertCount]);
         Set(b, t.Poly(i), p);
       }},
      {"a portal to a side of the tile its edge is not on",
       [&](std::string& b) {
         int i = 0, j = 0;
         ASSERT_TRUE(findEdge(true, &i, &j));
         dtPoly p = poly(b, i);
         p.neis[j] = DT_EXT_LINK | ((p.neis[j] + 4) & 7);
         Set(b, t.Poly(i), p);
       }},
      {"a tile away from the cell its bounds are in",
       [&](std::string& b) { Set<int>(b, t.at + offsetof(dtMeshHeader, x), 1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(bytes);
    ASSERT_NE(bytes, good);
    Reseal(bytes);
    Write(bytes);
    EXPECT_EQ(LoadAndWalkInChild(file), 0);
    EXPECT_TRUE(Bytes() == good) << "the rebuilt mesh replaces the damaged file";
  }
}
