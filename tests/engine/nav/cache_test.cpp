/*
 * Checks that a navigation mesh saved to disk is reused when it matches the geometry and settings,
 * and rebuilt when it doesn't or when the file is damaged. Each test first lets BuildCached write
 * a file, then changes the inputs or the bytes and calls it again in a fresh NavWorld. The load
 * flag, the log and real path or position queries together show which route was taken and that the
 * mesh works.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;
namespace fs = std::filesystem;

namespace {

struct Cache : ::testing::Test {
  fs::path dir;
  std::string file;
  void SetUp() override {
    // Process id and test name keep runs side by side out of each other's files. The folder is
    // only cleared here, not created, so BuildCached has to create it.
    dir = fs::temp_directory_path() /
          Str("outbreak_nav_", getpid(), "_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = (dir / "yard.navmesh").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Takes no world because the NavMesh functions are static, so a NavWorld with a built mesh must
  // be alive during the call.
  static std::vector<Vec3> Path(const Vec3& from, const Vec3& to) {
    NavMeshPath p;
    NavMesh::CalculatePath(from, to, p);
    return p.corners;
  }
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

TEST_F(Cache, SecondLoadReadsTheFileAndFindsTheSamePaths) {
  std::vector<Vec3> built;
  {
    // This world closes before the next one opens, so the second load has only the file to go on.
    NavWorld w;
    ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file));
    EXPECT_FALSE(w.nav->loadedFromCache());
    EXPECT_TRUE(fs::exists(file));
    // A temporary file left behind would mean the write was not completed.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    built = Path({0, 0, -5}, {0, 0, 5});
  }
  NavWorld w;
  LogCapture log;
  ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file));
  EXPECT_TRUE(w.nav->loadedFromCache());
  EXPECT_FALSE(log.Contains("built"));
  EXPECT_EQ(w.nav->meshKey(), WallFloor().Hash());
  // Compared exactly, without a tolerance, since the stored mesh should give the very same
  // corners.
  EXPECT_EQ(Path({0, 0, -5}, {0, 0, 5}), built);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
}

TEST_F(Cache, OtherGeometryOrSettingsRebuildAndRewrite) {
  {
    NavWorld w;
    ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file));
  }
  NavGeometry moved = WallFloor();
  moved.boxes[1].localToWorld = At({4, 1.25f, 0});  // the wall moved 4 m
  NavGeometry wider = WallFloor();
  wider.settings.agentRadius = 1.f;
  for (const NavGeometry* g : {&moved, &wider}) {
    NavWorld w;
    LogCapture log;
    ASSERT_TRUE(w.nav->BuildCached(*g, file));
    EXPECT_FALSE(w.nav->loadedFromCache());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "is out of date"));
    // What was written is the new mesh.
    NavWorld again;
    // Loading once more in a new world shows that the stale file was replaced, not just ignored.
    ASSERT_TRUE(again.nav->BuildCached(*g, file));
    EXPECT_TRUE(again.nav->loadedFromCache());
    EXPECT_EQ(again.nav->meshKey(), g->Hash());
    // The mesh read back is the new one: where the old wall stood is open
    // after the move, and the wide agent keeps farther from the wall.
    NavMeshHit hit;
    // Both points must be on the mesh for the moved wall and off it for the wider agent. The small
    // 0.2 search radius keeps the query from settling on walkable ground farther away.
    EXPECT_EQ(NavMesh::SamplePosition({-3, 0, 0}, hit, 0.2f), g == &moved);
    EXPECT_EQ(NavMesh::SamplePosition({0, 0, -1}, hit, 0.2f), g == &moved);
  }
}

TEST_F(Cache, DamagedFilesAreLoggedAndRebuilt) {
  {
    NavWorld w;
    ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file));
  }
  const std::string good = Bytes();
  // Makes sure the 12-byte and half-length cuts below really do lose data.
  ASSERT_GT(good.size(), 200u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string flipped = good;
  // Flips a single bit and leaves the length as it was, so a size check alone would not notice.
  flipped[good.size() / 2] ^= 0x40;
  std::string lastByte = good;
  lastByte.back() ^= 1;
  const Case cases[] = {
      {"empty", ""},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one bit flipped in a tile", flipped},
      {"checksum damaged", lastByte},
      {"bytes added", good + "xyz"},
      {"text", "this is not a navigation mesh\n"},
      {"header only", good.substr(0, 12)},
  };
  for (const Case& c : cases) {
    Write(c.bytes);
    NavWorld w;
    LogCapture log;
    ASSERT_TRUE(w.nav->BuildCached(WallFloor(), file)) << c.name;
    EXPECT_FALSE(w.nav->loadedFromCache()) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged cache file")) << c.name;
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path)) << c.name;
    // The straight line from z -5 to 5 is 10 long; more than 12 shows that the rebuilt mesh still
    // sends the path round the wall.
    EXPECT_GT(path.Length(), 12.f) << c.name;
    // Equal bytes also require the build to be repeatable: the same geometry must give the same
    // file each time.
    EXPECT_EQ(Bytes(), good) << c.name << ": not rewritten";
  }
  // A folder in the file's place: built, not written, said so; nothing crashes.
  fs::remove(file);
  // With a directory at this path the file can't be written, yet the build must still succeed in
  // memory.
  fs::create_directories(file);
  NavWorld w;
  LogCapture log;
  EXPECT_TRUE(w.nav->BuildCached(WallFloor(), file));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cache not written"));
}
