/*
 * Owns the navigation mesh of a scene and the Detour crowd that walks it. Build and BuildCached
 * make or load a mesh and hand it to Install, which drops the crowd and places the registered
 * agents again; EnsureCrowd makes the crowd on demand. Each frame AfterUpdate settles placement
 * and speed limits, runs the simulation, then writes positions and headings to the Transforms. The
 * queries snap points to the mesh through Nearest. A crowd index belongs to one crowd only, so
 * code that replaces the crowd must reset the indices too.
 */
#include "engine/nav/NavigationSystem.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystemImpl.h"

namespace eng {

namespace {

// Counted per mesh: Install sets the count back to zero.
constexpr int kMaxWarnings = 8;
// A longer path is cut off here; its last polygon is then not the goal's, so CalculatePath reports
// it as partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
constexpr int kFirstCrowdCapacity = 64;
// Past this a "maxDistance" or an extent is taken as "anywhere"; Detour's tile
// arithmetic must stay in integer range.
constexpr float kFarthest = 1e5f;

// Detour takes points as three floats in a row, so this relies on x, y and z being adjacent in
// Vec3.
const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Show(const Vec3& v) { return Str("(", v.x, ", ", v.y, ", ", v.z, ")"); }

// A file name from a scene name, so that no name can point outside the folder.
std::string FileName(const std::string& scene) {
  std::string out;
  // The cast matters: isalnum is undefined for negative char values, which non-ASCII bytes can be.
  // "Level 1/a" becomes "Level_1_a", so different names can share a file; BuildCached also asks
  // for the geometry's key, so the name alone does not decide which mesh is used.
  for (char ch : scene) out += (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') ? ch : '_';
  return out.empty() ? std::string("scene") : out;
}

}  // namespace

// maxSpeed is passed apart from the agent's own speed so that AfterUpdate can lower it for
// stopping and braking. The lower limits keep zero or negative settings out of the crowd.
dtCrowdAgentParams NavAgentParams(const NavMeshAgent& a, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.05f, a.radius);
  p.height = std::max(0.1f, a.height);
  p.maxAcceleration = std::max(0.f, a.acceleration);
  p.maxSpeed = std::max(0.f, maxSpeed);
  // Both ranges scale with the radius: 0.5 gives 6 for neighbours and walls and 15 for shortening
  // the path.
  p.collisionQueryRange = p.radius * 12.f;
  p.pathOptimizationRange = p.radius * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The enum starts with "none", so the preset index is one less: low quality (1) uses preset 0
    // and high quality (4) uses preset 3, as filled in by SetAvoidanceLevels.
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidanceType) - 1);
  }
  // The same filter that SetDestination uses to pick the goal's polygon.
  p.queryFilterType = 0;
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}

// Path length still to walk, through the corners the crowd keeps, and on in a
// straight line to the end when the corners stop short of it.
float NavRemaining(const dtCrowdAgent& ag) {
  // With corners 3 m and then 4 m further on, and an end 5 m past the last of them, the result is
  // 12.
  Vec3 p = V(ag.npos);
  float d = 0;
  for (int i = 0; i < ag.ncorners; ++i) {
    Vec3 c = V(&ag.cornerVerts[i * 3]);
    d += glm::length(c - p);
    p = c;
  }
  // The crowd keeps just the next few corners. Without the end flag on the last one the path goes
  // on, and the straight line added here is a lower bound for the rest.
  if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    d += glm::length(V(ag.corridor.getTarget()) - p);
  return d;
}

namespace {

void SetAvoidanceLevels(dtCrowd& crowd) {
  // Four levels of velocity sampling, cheapest first.
  dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(0);
  // Each row holds divisions, rings and depth. The row order must match the order of
  // ObstacleAvoidanceType, less its first value.
  const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    p.velBias = 0.5f;
    p.adaptiveDivs = levels[i][0];
    p.adaptiveRings = levels[i][1];
    p.adaptiveDepth = levels[i][2];
    crowd.setObstacleAvoidanceParams(i, &p);
  }
}

}  // namespace

dtQueryFilter NavFilter(int areaMask) {
  dtQueryFilter f;
  // Detour polygon flags are 16 bits wide. -1 becomes 0xffff and accepts a polygon with any flag
  // set; a mask of 0 accepts none.
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

// Detour fixes a crowd's capacity and largest radius when it is made, so growing either means a
// new crowd. Needs data to be set, which Place checks before calling.
bool NavigationSystem::Impl::EnsureCrowd(int need, float radius) {
  if (crowd && need <= crowdCapacity && radius <= crowdRadius) return true;
  struct Saved {
    NavMeshAgent* agent;
    Vec3 pos, vel;
  };
  std::vector<Saved> saved;
  float r = std::max({crowdRadius, radius, 0.5f});
  for (NavMeshAgent* a : agents) {
    // Agents not yet placed count as well, which spares another remake when a larger one joins.
    r = std::max(r, a->radius);
    if (a->crowdIndex_ < 0 || !crowd) continue;
    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
    // Copies, not pointers: the old crowd is freed before these agents are added to the new one.
    saved.push_back({a, V(ag->npos), V(ag->vel)});
    a->crowdIndex_ = -1;
  }
  // Doubling keeps remakes rare: a 65th agent takes the capacity from 64 to 128.
  int cap = std::max(kFirstCrowdCapacity, crowdCapacity);
  while (cap < need) cap *= 2;
  dtCrowd* made = dtAllocCrowd();
  if (!made || !made->init(cap, r, data->mesh)) {
    dtFreeCrowd(made);
    Log::Error(Str("Navigation: could not make a crowd of ", cap, " agents"));
    // The indices are already -1, so after a failure no agent points into the freed crowd.
    // AfterUpdate will try to place them again, but without their goals.
    for (const Saved& s : saved) s.agent->hasDestination_ = false;
    dtFreeCrowd(crowd);
    crowd = nullptr;
    crowdCapacity = 0;
    return false;
  }
  SetAvoidanceLevels(*made);
  // Freed only now that its successor is ready and the walking agents' state has been saved.
  dtFreeCrowd(crowd);
  crowd = made;
  crowdCapacity = cap;
  crowdRadius = r;
  // The agents already walking go on from where they were.
  for (const Saved& s : saved) {
    NavMeshAgent* a = s.agent;
    dtCrowdAgentParams p = NavAgentParams(*a, a->speed);
    a->crowdIndex_ = crowd->addAgent(F(s.pos), &p);
    if (a->crowdIndex_ < 0) {
      a->hasDestination_ = false;
      continue;
    }
    // addAgent starts an agent at rest; restoring the velocity avoids a visible stop.
    dtVcopy(crowd->getEditableAgent(a->crowdIndex_)->vel, F(s.vel));
    if (a->hasDestination_) {
      // Cleared first, so that a failed request leaves no goal behind that the new crowd knows
      // nothing about.
      a->hasDestination_ = false;
      a->SetDestination(a->destination_);
    }
  }
  return true;
}

bool NavigationSystem::Impl::Serves(const NavMeshAgent& agent) const {
  if (!data) return false;
  int scene = agent.gameObject()->sceneId();
  // Agents in the persistent scene walk whichever mesh is installed; others only the mesh of their
  // own scene.
  return scene == World::kPersistentScene || scene == sceneId;
}

int NavigationSystem::Impl::PlacedCount() const {
  int n = 0;
  for (NavMeshAgent* a : agents) n += a->crowdIndex_ >= 0;
  return n;
}

namespace {

// The polygon whose closest point is nearest in 3D; Detour's own nearest-polygon
// search prefers the polygon under the point even when another is closer.
class NearestPoly : public dtPolyQuery {
 public:
  NearestPoly(const dtNavMeshQuery& q, const Vec3& p) : q_(q), p_(p) {}
  // Detour may call this several times for one search, so the best result is kept in members
  // across batches. ref stays 0 when nothing was found.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float c[3];
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], F(p_), c, nullptr))) continue;
      float d = glm::distance2(V(c), p_);
      // Squared distances are enough for comparing; on a tie the first polygon found stays.
      if (d < best) {
        best = d;
        ref = refs[i];
        point = V(c);
      }
    }
  }
  float best = FLT_MAX;
  dtPolyRef ref = 0;
  Vec3 point{0};

 private:
  const dtNavMeshQuery& q_;
  Vec3 p_;
};

}  // namespace

dtPolyRef NavigationSystem::Impl::Nearest(const Vec3& p, const Vec3& extents, Vec3& out,
                                          const dtQueryFilter& filter) const {
  // Written as a negated >= so that NaN extents are refused along with negative ones.
  if (!data || !Finite(p) || !(extents.x >= 0 && extents.y >= 0 && extents.z >= 0)) return 0;
  // Only the part of the box over the mesh: Detour walks every tile position
  // inside the box, and a huge box would take it a long time.
  Vec3 lo = glm::max(p - extents, V(data->bmin) - Vec3(1.f));
  // On a mesh from 0 to 100, a point at 50 with an extent of 100000 searches just -1 to 101. The 1
  // m margin keeps a flat mesh from having a box without height.
  Vec3 hi = glm::min(p + extents, V(data->bmax) + Vec3(1.f));
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return 0;
  // After clipping, the centre is no longer always p, which is why NearestPoly measures from p
  // itself. The minimum half size keeps zero extents usable.
  Vec3 center = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, Vec3(1e-3f));
  NearestPoly query(*data->query, p);
  // Polygons are picked by their bounding boxes, so the point found can lie outside the extents.
  // out is left untouched on failure.
  if (dtStatusFailed(data->query->queryPolygons(F(center), F(half), &filter, &query)) || !query.ref) return 0;
  out = query.point;
  return query.ref;
}

float NavMeshPath::Length() const {
  float d = 0;
  // Starting at 1 makes a path with no corner or a single one 0 long.
  for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
  return d;
}

bool NavMesh::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  NavigationSystem* s = NavigationSystem::Current();
  return s && s->SamplePosition(point, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int areaMask) {
  path.ClearCorners();
  NavigationSystem* s = NavigationSystem::Current();
  return s && s->CalculatePath(from, to, path, areaMask);
}

bool NavMesh::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) {
  hit = {};
  NavigationSystem* s = NavigationSystem::Current();
  return s && s->Raycast(source, target, hit, areaMask);
}

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {}

NavigationSystem::~NavigationSystem() {
  // Agents may outlive the system; without a system_ their OnDisable and destructor do not call
  // back into it.
  for (NavMeshAgent* a : impl_->agents) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

NavigationSystem* NavigationSystem::Current() {
  World* w = World::current();
  return w ? w->GetSystem<NavigationSystem>() : nullptr;
}

bool NavigationSystem::hasMesh() const { return impl_->data != nullptr; }
bool NavigationSystem::loadedFromCache() const { return impl_->data && impl_->fromCache; }
uint64_t NavigationSystem::meshKey() const { return impl_->data ? impl_->data->key : 0; }
int NavigationSystem::tileCount() const { return impl_->data ? impl_->data->tileCount : 0; }
int NavigationSystem::polygonCount() const { return impl_->data ? impl_->data->polyCount : 0; }
int NavigationSystem::agentCount() const { return static_cast<int>(impl_->agents.size()); }

void NavigationSystem::Warn(const std::string& text) const {
  if (impl_->warnings < kMaxWarnings) Log::Warning(text);
  // The eighth warning is still printed, followed by this note; from the ninth on there is
  // silence.
  if (++impl_->warnings == kMaxWarnings) Log::Warning("Navigation: further warnings about this mesh are not shown");
}

bool NavigationSystem::Build(const NavGeometry& geometry) {
  auto start = std::chrono::steady_clock::now();
  std::string error;
  auto data = BuildNavMeshData(geometry, buildThreads, error);
  if (!data) {
    Log::Warning(Str("Navigation: no navigation mesh: ", error));
    // A failed build also removes the previous mesh, so agents never walk one that does not fit
    // the geometry.
    Install(nullptr, false);
    return false;
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Log::Info(Str("Navigation: built ", data->tileCount, " tiles, ", data->polyCount, " polygons from ",
                geometry.triangleCount(), " triangles in ", static_cast<int>(ms), " ms"));
  // Comes after the log line because the move empties data.
  Install(std::move(data), false);
  return true;
}

bool NavigationSystem::BuildCached(const NavGeometry& geometry, const std::string& cacheFile) {
  // A missing file is the normal first run and is not logged.
  NavCacheRead read = NavCacheRead::Missing;
  std::string why;
  if (auto data = LoadNavMeshData(cacheFile, geometry.Hash(), geometry.settings, read, why)) {
    Log::Info(Str("Navigation: read ", cacheFile));
    Install(std::move(data), true);
    return true;
  }
  if (read == NavCacheRead::Damaged)
    Log::Warning(Str("Navigation: ignoring damaged cache file ", cacheFile, " (", why, "); rebuilding"));
  else if (read == NavCacheRead::Stale)
    Log::Info(Str("Navigation: cache file ", cacheFile, " is out of date (", why, "); rebuilding"));
  if (!Build(geometry)) return false;
  // The result is ignored on purpose: the mesh is already installed, and an unwritten cache only
  // costs a rebuild next time.
  SaveCache(cacheFile);
  return true;
}

bool NavigationSystem::SaveCache(const std::string& path) const {
  if (!impl_->data) return false;
  std::string error;
  if (!SaveNavMeshData(*impl_->data, path, error)) {
    Log::Warning(Str("Navigation: cache not written: ", error));
    return false;
  }
  return true;
}

void NavigationSystem::Clear() { Install(nullptr, false); }

void NavigationSystem::OnSceneActivated(World& world, const std::string& sceneName) {
  // Agents enabled before this system was added have not found it yet.
  for (NavMeshAgent* a : world.FindObjectsOfType<NavMeshAgent>())
    if (!a->system_ && a->isActiveAndEnabled()) Register(a);
  Impl& im = *impl_;
  // While this is set, Install takes the scene id from the world given here and not from
  // World::current().
  im.activating = true;
  im.activatingScene = world.activeSceneId();
  NavGeometry geometry = CollectSceneGeometry(world);
  // Every branch ends in Install, even when the mesh stays the same, because that is where the
  // scene id changes and the new scene's agents are placed.
  if (geometry.empty()) {
    Install(nullptr, false);
    Log::Info(Str("Navigation: scene '", sceneName, "' has no static colliders; no navigation mesh"));
  } else if (im.data && im.data->key == geometry.Hash()) {
    // The same scene again: the mesh in hand is the one it would build.
    Install(std::move(im.data), im.fromCache);
  } else if (cacheDirectory.empty()) {
    Build(geometry);
  } else {
    BuildCached(geometry, (std::filesystem::path(cacheDirectory) / (FileName(sceneName) + ".navmesh")).string());
  }
  im.activating = false;
}

// --- agents -----------------------------------------------------------------

void NavigationSystem::Install(std::unique_ptr<NavMeshData> data, bool fromCache) {
  Impl& im = *impl_;
  // Agents carry over to the new mesh at their current places.
  for (NavMeshAgent* a : im.agents) a->crowdIndex_ = -1;
  // The crowd refers to the old mesh, so it has to go before data is replaced.
  dtFreeCrowd(im.crowd);
  im.crowd = nullptr;
  im.crowdCapacity = 0;
  im.crowdRadius = 0;
  im.data = std::move(data);
  im.fromCache = fromCache;
  im.warnings = 0;
  if (im.activating)
    im.sceneId = im.activatingScene;
  else if (World* w = World::current())
    im.sceneId = w->activeSceneId();
  // Without a mesh the agents keep their goal fields, so a later Install can still send them on.
  if (!im.data) return;
  for (NavMeshAgent* a : im.agents) {
    if (!im.Serves(*a)) continue;
    // Place clears the goal, so it is saved before and requested anew once the agent stands on the
    // new mesh.
    bool had = a->hasDestination_;
    Vec3 dest = a->destination_;
    if (a->Place(a->transform()->position() - Vec3(0, a->baseOffset, 0)) && had) a->SetDestination(dest);
  }
}

void NavigationSystem::Register(NavMeshAgent* agent) {
  auto& list = impl_->agents;
  // Registering twice is harmless; a second entry would have the agent processed twice a frame.
  if (std::find(list.begin(), list.end(), agent) != list.end()) return;
  list.push_back(agent);
  agent->system_ = this;
  agent->crowdIndex_ = -1;
  // An agent the mesh does not serve stays unplaced until Install or AfterUpdate finds that it
  // does.
  if (impl_->Serves(*agent)) agent->Place(agent->transform()->position() - Vec3(0, agent->baseOffset, 0));
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
  auto& list = impl_->agents;
  list.erase(std::remove(list.begin(), list.end(), agent), list.end());
  // The slot must be released before the index that names it is cleared.
  if (impl_->crowd && agent->crowdIndex_ >= 0) impl_->crowd->removeAgent(agent->crowdIndex_);
  agent->crowdIndex_ = -1;
  agent->system_ = nullptr;
}

void NavigationSystem::AfterUpdate(World& world) {
  Impl& im = *impl_;
  if (!im.data) return;
  const float dt = world.clock().deltaTime;
  // A copy: placing an agent may grow the crowd, which walks the list.
  std::vector<NavMeshAgent*> agents = im.agents;
  // Moves an agent to another spot without losing its goal, which Place alone would drop.
  auto replace = [](NavMeshAgent* a, const Vec3& feet) {
    bool had = a->hasDestination_;
    Vec3 dest = a->destination_;
    if (a->Place(feet) && had) a->SetDestination(dest);
  };
  for (NavMeshAgent* a : agents) {
    if (a->crowdIndex_ < 0) {
      // Not placed yet (enabled off the mesh): try again where it stands now.
      if (im.Serves(*a)) a->Place(a->transform()->position() - Vec3(0, a->baseOffset, 0));
      continue;
    }
    if (a->updatePosition) {
      Vec3 now = a->transform()->position();
      // A squared distance: moves of less than 0.1 mm are ignored.
      if (glm::distance2(now, a->written_) > 1e-8f) {
        // Code moved the Transform: the agent goes there and keeps its goal.
        replace(a, now - Vec3(0, a->baseOffset, 0));
        // The new spot may be off the mesh, which leaves the agent without a slot.
        if (a->crowdIndex_ < 0) continue;
      }
    }
    if (a->radius > im.crowdRadius) {
      replace(a, a->nextPosition());  // the crowd is remade for the larger radius
      if (a->crowdIndex_ < 0) continue;
    }
    // Fetched only now, since placing an agent above may have replaced the crowd.
    const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
    float maxSpeed = a->speed;
    if (a->isStopped) {
      maxSpeed = 0;
    } else if (a->hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
               (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      // The end is in sight: stop at stoppingDistance, braking so as to get
      // there at a stand rather than overshoot.
      float room = NavRemaining(*ag) - std::max(0.f, a->stoppingDistance);
      // The limit is the speed from which the agent can just stop in the room left, sqrt(2 *
      // acceleration * room). With acceleration 8, 1 m left gives 4 m/s, so a speed of 3.5 is
      // kept; 0.25 m left gives 2 m/s.
      if (room <= 0)
        maxSpeed = 0;
      else if (a->autoBraking)
        maxSpeed = std::min(maxSpeed, std::sqrt(2.f * std::max(0.f, a->acceleration) * room));
    }
    dtCrowdAgentParams p = NavAgentParams(*a, maxSpeed);
    // Sent every frame, so changes to the agent's public fields take effect without a new
    // placement.
    im.crowd->updateAgentParameters(a->crowdIndex_, &p);
  }
  // There is no crowd until an agent has been placed, or after a remake failed.
  if (!im.crowd) return;
  // Skipped while time stands still; the positions below are still written.
  if (dt > 0) im.crowd->update(dt, nullptr);

  for (NavMeshAgent* a : im.agents) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
    Transform* t = a->transform();
    if (a->updatePosition) {
      t->SetPosition(V(ag->npos) + Vec3(0, a->baseOffset, 0));
      // Read back after writing, for the comparison with written_ in the next frame.
      a->written_ = t->position();
    }
    // Heading ignores height, so slopes do not tilt the agent.
    Vec3 v(ag->vel[0], 0, ag->vel[2]);
    // Squared again: below 0.01 m/s the direction is mostly noise and the agent would twitch.
    if (a->updateRotation && dt > 0 && glm::length2(v) > 1e-4f) {
      Vec3 f = t->forward();
      // Yaw counts from +Z towards +X: forward (1, 0, 0) gives 90 degrees.
      float current = std::atan2(f.x, f.z) * kRad2Deg;
      float wanted = std::atan2(v.x, v.z) * kRad2Deg;
      // At 120 degrees per second and a 60th of a second this is 2 degrees, the most the agent
      // turns in that frame either way.
      float step = std::max(0.f, a->angularSpeed) * dt;
      float turn = std::clamp(DeltaAngle(current, wanted), -step, step);
      // The rotation is built from yaw alone, so any pitch or roll on the Transform is lost.
      t->SetRotation(AngleAxis(current + turn, VecUp()));
    }
  }
}

// --- queries ----------------------------------------------------------------

bool NavigationSystem::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance, int areaMask) const {
  hit = {};
  // The negated test also refuses a NaN distance.
  if (!impl_->data || !(maxDistance >= 0)) return false;
  Vec3 pos;
  dtQueryFilter filter = NavFilter(areaMask);
  if (!impl_->Nearest(point, Vec3(std::min(maxDistance, kFarthest)), pos, filter)) return false;
  float d = glm::length(pos - point);
  // The search covers a box, whose corners reach further than maxDistance: with a limit of 1, a
  // point off by 1 in both x and z is 1.41 away and is refused.
  if (d > maxDistance) return false;
  hit.position = pos;
  // Always straight up, also on a slope; the polygon's own normal is not worked out.
  hit.normal = VecUp();
  hit.distance = d;
  hit.mask = 1;
  hit.hit = true;
  return true;
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path, int areaMask) const {
  path.ClearCorners();
  const Impl& im = *impl_;
  if (!im.data) return false;
  dtQueryFilter filter = NavFilter(areaMask);
  Vec3 start, end;
  dtPolyRef startRef = im.Nearest(from, clampExtents, start, filter);
  if (!startRef) {
    Warn(Str("Navigation: no path: start ", Show(from), " is not near the navigation mesh"));
    return false;
  }
  dtPolyRef endRef = im.Nearest(to, clampExtents, end, filter);
  if (!endRef) {
    Warn(Str("Navigation: no path: end ", Show(to), " is not near the navigation mesh"));
    return false;
  }
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int n = 0;
  dtNavMeshQuery* q = im.data->query;
  if (dtStatusFailed(q->findPath(startRef, endRef, F(start), F(end), &filter, polys.data(), &n, kMaxPathPolys)) ||
      n == 0)
    return false;
  // When the goal cannot be reached, Detour returns the way to the polygon it found closest to it,
  // so a different last polygon marks a partial path.
  bool partial = polys[n - 1] != endRef;
  if (partial) {
    // Unreachable: end at the point of the last polygon closest to the goal.
    float closest[3];
    if (dtStatusFailed(q->closestPointOnPoly(polys[n - 1], F(end), closest, nullptr))) return false;
    end = V(closest);
  }
  std::vector<float> pts(kMaxCorners * 3);
  std::vector<unsigned char> flags(kMaxCorners);
  std::vector<dtPolyRef> refs(kMaxCorners);
  int count = 0;
  // Pulls the chain of polygons tight into the corners where the path turns, including start and
  // end. Option 0 adds no extra points at polygon crossings.
  if (dtStatusFailed(q->findStraightPath(F(start), F(end), polys.data(), n, pts.data(), flags.data(), refs.data(),
                                         &count, kMaxCorners, 0)) ||
      count == 0)
    return false;
  path.corners.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) path.corners.push_back(V(&pts[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavigationSystem::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) const {
  hit = {};
  const Impl& im = *impl_;
  // The target is checked here because, unlike the source, it does not pass through Nearest.
  if (!im.data || !Finite(target)) return false;
  dtQueryFilter filter = NavFilter(areaMask);
  Vec3 start;
  dtPolyRef startRef = im.Nearest(source, clampExtents, start, filter);
  if (!startRef) {
    Warn(Str("Navigation: raycast from ", Show(source), ", which is not near the navigation mesh"));
    return false;
  }
  float t = 0;
  float normal[3] = {0, 0, 0};
  dtPolyRef polys[256];
  int n = 0;
  dtNavMeshQuery* q = im.data->query;
  if (dtStatusFailed(q->raycast(startRef, F(start), F(target), &filter, &t, normal, polys, &n, 256))) return false;
  // Detour reports FLT_MAX when no edge was met. The result is false, as it is for a failed cast,
  // but position and distance are filled in.
  if (t == FLT_MAX) {
    hit.position = target;
    hit.distance = glm::length(target - start);
    return false;
  }
  // t is the fraction of the way covered: from x = 0 to x = 10 with t = 0.3 the edge is at x = 3.
  Vec3 pos = start + (target - start) * t;
  // The straight line between the two points can run above or below the ground, so the height is
  // taken from the last polygon crossed; if that fails, the interpolated height stays.
  if (n > 0) {
    float h = 0;
    if (dtStatusSucceed(q->getPolyHeight(polys[n - 1], F(pos), &h))) pos.y = h;
  }
  hit.position = pos;
  hit.normal = V(normal);
  // Measured from the snapped start, not from the source as given.
  hit.distance = glm::length(pos - start);
  hit.mask = 1;
  hit.hit = true;
  return true;
}

}  // namespace eng
