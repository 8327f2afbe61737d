/*
 * Queries a navigation mesh for paths, nearest points and straight-line hits, and checks what
 * builds from good and bad geometry give. The queries are static calls that take no world, so a
 * NavWorld with a successful Build has to be alive for them to answer. Expected positions are the
 * scene's sizes drawn in by the agent's 0.5 m radius: the floor ends at 10 but its mesh at 9.5,
 * and the wall's side at 0.2 is kept clear to 0.7.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/nav_scenes.h"

using namespace eng;
using namespace navtest;

namespace {

struct WallMesh : ::testing::Test {
  NavWorld w;
  void SetUp() override { ASSERT_TRUE(w.nav->Build(WallFloor())); }
};

}  // namespace

TEST_F(WallMesh, PathGoesRoundTheWallNeverAcrossIt) {
  NavMeshPath path;
  Vec3 from(0, 0, -5), to(0, 0, 5);
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(glm::distance(path.corners.front(), from), 0, 0.2f);
  EXPECT_NEAR(glm::distance(path.corners.back(), to), 0, 0.2f);
  // Round an end of the wall: at least the way out to x = 6 and back.
  float around = 2 * std::sqrt(kWallHalfX * kWallHalfX + 25.f);
  // around is 2 * sqrt(61), about 15.6. Keeping the radius off the wall's end makes the real path
  // a little longer, and the 3 m of slack rules out a needless detour.
  EXPECT_GT(path.Length(), around);
  EXPECT_LT(path.Length(), around + 3.f);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    EXPECT_FALSE(CrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
    EXPECT_NEAR(path.corners[i].y, 0, 0.2f);
  }
  // Corners keep the agent's radius (less a voxel) from the wall.
  for (const Vec3& c : path.corners) {
    // Each term is how far the corner lies outside the wall on that axis, 0 within its span. At
    // (6.5, 0) dx is 0.5 and dz is 0, so the distance is 0.5.
    float dx = std::max(0.f, std::abs(c.x) - kWallHalfX), dz = std::max(0.f, std::abs(c.z) - kWallHalfZ);
    EXPECT_GE(std::sqrt(dx * dx + dz * dz), 0.5f - 0.17f);
  }
}

TEST_F(WallMesh, OffMeshEndsAreClampedToTheMesh) {
  struct Case {
    const char* name;
    Vec3 from, to;
    Vec3 expectEnd;  // where the path must end
  };
  // Clamped ends still count as complete. A goal at z = -13 is 3.5 m off the mesh and comes back
  // to -9.5; one inside the wall at z = -0.1 goes to the nearer side, -0.7.
  const Case cases[] = {
      {"end beyond the floor edge", {0, 0, -5}, {0, 0, -13}, {0, 0, -9.5f}},
      {"end above the floor", {5, 0, -5}, {-5, 3, -5}, {-5, 0, -5}},
      {"end inside the wall", {0, 0, -5}, {0, 1, -0.1f}, {0, 0, -0.7f}},
      {"start below the floor", {0, -2, -5}, {3, 0, -5}, {3, 0, -5}},
  };
  for (const Case& c : cases) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, path)) << c.name;
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << c.name;
    EXPECT_LT(glm::distance(path.corners.back(), c.expectEnd), 0.3f) << c.name;
    EXPECT_NEAR(path.corners.front().y, 0, 0.2f) << c.name;
  }
}

TEST_F(WallMesh, FarFromTheMeshFailsWithALogLine) {
  LogCapture log;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 60}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not near the navigation mesh"));
  // A query failing every frame does not flood the log.
  for (int i = 0; i < 100; ++i) NavMesh::CalculatePath({0, 0, 60}, {0, 0, -5}, path);
  // By now 101 queries have failed, with the far point as the goal once and as the start 100
  // times.
  EXPECT_LT(log.Count(LogLevel::Warning), 12);
}

TEST_F(WallMesh, SamplePositionFindsTheNearestPointWithinReach) {
  NavMeshHit hit;
  // Inside the wall: the nearest walkable point is off its side by the radius.
  ASSERT_TRUE(NavMesh::SamplePosition({2, 1, 0.05f}, hit, 2.f));
  // The nearest point is about 1 m down and 0.65 m sideways, roughly 1.2 m away: within the reach
  // of 2, but not of the 0.5 tried below.
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 2, 0.2f);
  EXPECT_GT(std::abs(hit.position.z), kWallHalfZ + 0.4f);
  EXPECT_NEAR(hit.position.y, 0, 0.2f);
  EXPECT_NEAR(hit.distance, glm::distance(hit.position, Vec3(2, 1, 0.05f)), 1e-4f);
  // Out of reach.
  EXPECT_FALSE(NavMesh::SamplePosition({2, 1, 0.05f}, hit, 0.5f));
  EXPECT_FALSE(hit.hit);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 30}, hit, 5.f));
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 30}, hit, INFINITY));
  EXPECT_NEAR(hit.position.z, 9.5f, 0.2f);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, NAN));
}

TEST_F(WallMesh, RaycastStopsAtTheWall) {
  NavMeshHit hit;
  // True means blocked, so a clear way returns false. The ray stops near z = -0.7, 4.3 m from its
  // start, and the normal points back towards it.
  EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.z, -kWallHalfZ - 0.5f, 0.2f);
  EXPECT_LT(hit.normal.z, -0.9f);
  EXPECT_NEAR(hit.distance, 5 - kWallHalfZ - 0.5f, 0.2f);
  // Past the end of the wall the way is clear.
  EXPECT_FALSE(NavMesh::Raycast({8, 0, -5}, {8, 0, 5}, hit));
  EXPECT_FALSE(hit.hit);
}

TEST(NavBuild, UnreachableGoalGivesAPartialPathToTheClosestPoint) {
  // A floor and, apart from it, a raised platform that nothing leads up to.
  NavWorld w;
  NavGeometry g = WallFloor();
  // Spans z = 12 to 18 with its top at y = 2, leaving a 2 m gap beyond the floor's edge.
  g.AddBox(At({0, 1.f, 15}), Vec3(0), {6, 2.f, 6});
  ASSERT_TRUE(w.nav->Build(g));
  NavMeshPath path;
  // A partial path still returns true, so callers have to look at the status.
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 5}, {0, 2, 15}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // Ends where the floor comes closest: its edge towards the platform.
  EXPECT_NEAR(path.corners.back().z, 9.5f, 0.3f);
  EXPECT_NEAR(path.corners.back().y, 0, 0.2f);
}

TEST(NavBuild, NothingWalkableOrBadSettingsGiveNoMeshAndALogLine) {
  struct Case {
    const char* name;
    NavGeometry geometry;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", NavGeometry{}});
  NavGeometry steep;  // a 60 degree ramp
  steep.AddTriangle({-5, 0, 0}, {-5, 8.66f, 5}, {5, 8.66f, 5});
  cases.push_back({"too steep", steep});
  NavGeometry badCell = WallFloor();
  badCell.settings.cellSize = 0;
  cases.push_back({"cell size 0", badCell});
  NavGeometry nan = WallFloor();
  nan.AddTriangle({0, NAN, 0}, {1, 0, 0}, {0, 0, 1});
  cases.push_back({"NaN vertex", nan});
  for (const Case& c : cases) {
    NavWorld w;
    // A good mesh comes first, so the failed build must also drop the old one rather than leave
    // queries answering from it.
    ASSERT_TRUE(w.nav->Build(WallFloor()));
    LogCapture log;
    EXPECT_FALSE(w.nav->Build(c.geometry)) << c.name;
    EXPECT_FALSE(w.nav->hasMesh()) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no navigation mesh")) << c.name;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path)) << c.name;
  }
}

TEST(NavBuild, ManyTilesJoinUpAndThreadsChangeNothing) {
  // Small tiles: the path has to cross several tile borders.
  NavGeometry g = WallFloor();
  g.settings.tileSize = 32;
  uint64_t keys[2];
  std::vector<Vec3> corners[2];
  for (int i = 0; i < 2; ++i) {
    NavWorld w(i == 0 ? 1 : 4);
    ASSERT_TRUE(w.nav->Build(g));
    EXPECT_GE(w.nav->tileCount(), 9);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-9, 0, -9}, {9, 0, 9}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    keys[i] = w.nav->meshKey();
    corners[i] = path.corners;
  }
  // Compared exactly, without tolerance, so a result that hung on the order in which threads
  // finish their tiles would show up.
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_EQ(corners[0], corners[1]);
}

TEST(NavBuild, NoSystemMeansQueriesFail) {
  World w;
  NavMeshPath path;
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10));
  EXPECT_FALSE(NavMesh::Raycast({0, 0, 0}, {1, 0, 1}, hit));
}
