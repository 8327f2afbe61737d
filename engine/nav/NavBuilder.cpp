// Recast build of a tiled Detour mesh. Every tile is voxelised from the
// triangles that touch it (plus a border so that neighbouring tiles agree on
// their shared edges) and is independent of the others, so tiles are built on
// worker threads and joined before the mesh is assembled.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/log/Log.h"
#include "engine/nav/NavMeshData.h"

namespace eng {

namespace {

// Collects Recast's errors instead of printing them from a worker thread.
class NavContext : public rcContext {
 public:
  NavContext() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  // Keeps the first error, the one nearest the cause. Each BuildTile has a context of its own, so
  // no lock is needed.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
  }
};

// Recast objects have to go back through their own free functions; with these deleters every early
// return in BuildTile releases them.
struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Polygon flag of the one walkable area; Detour's default filter skips
// polygons with no flag set.
constexpr unsigned short kWalkFlag = 1;

// Input common to all tiles. The pointers borrow from BuildNavMeshData's local vectors; the struct
// is filled before the first worker starts and only read after that, so the threads share it
// without a lock.
struct BuildShared {
  const float* verts = nullptr;
  int nverts = 0;
  const int* tris = nullptr;
  const unsigned char* areas = nullptr;
  rcConfig base{};
  float orig[3]{};
  float top = 0;
  float tileWorld = 0;
  const NavMeshBuildSettings* settings = nullptr;
};

// One tile's input and result, touched by a single thread at a time. No data and no error means
// that nothing in the tile is walkable. `data` comes from Detour's allocator and belongs to the
// job until addTile takes it.
struct TileJob {
  int tx = 0, ty = 0;
  std::vector<int> tris;  // triangle numbers
  unsigned char* data = nullptr;
  int size = 0;
  int polys = 0;
  std::string error;
};

// Rounds up: 5 gives 8, 8 stays 8, and 0 or 1 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

// Turns the job's triangles into voxels, walkable regions, outlines, polygons and at last Detour
// tile data, each step working on the result of those before it. A failed step leaves `data` null
// and a message in `error`, which the caller logs once the threads are done.
void BuildTile(const BuildShared& s, TileJob& job) {
  NavContext ctx;
  rcConfig cfg = s.base;
  // The box reaches past the tile by the border on each side. With cells of 0.25, 64 cells to a
  // tile and a border of 5, a tile is 16 wide and the pad 1.25; tile 1 then covers 14.75 to 33.25
  // from the origin, which is the 74 cells of cfg.width.
  const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = s.orig[0] + static_cast<float>(job.tx) * s.tileWorld - pad;
  cfg.bmin[1] = s.orig[1];
  cfg.bmin[2] = s.orig[2] + static_cast<float>(job.ty) * s.tileWorld - pad;
  cfg.bmax[0] = s.orig[0] + static_cast<float>(job.tx + 1) * s.tileWorld + pad;
  cfg.bmax[1] = s.top;
  cfg.bmax[2] = s.orig[2] + static_cast<float>(job.ty + 1) * s.tileWorld + pad;

  auto fail = [&](const char* step) {
    job.error = Str(step, " failed", ctx.firstError.empty() ? "" : ": ", ctx.firstError);
  };

  std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(job.tris.size() * 3);
  areas.reserve(job.tris.size());
  for (int t : job.tris) {
    tris.insert(tris.end(), s.tris + t * 3, s.tris + t * 3 + 3);
    areas.push_back(s.areas[t]);
  }
  if (!rcRasterizeTriangles(&ctx, s.verts, s.nverts, tris.data(), areas.data(), static_cast<int>(areas.size()), *hf,
                            cfg.walkableClimb))
    return fail("rasterisation");
  // The first filter can make spans walkable again, such as a low kerb, so it runs before the two
  // that rule out ledges and places without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("compact heightfield");
  hf.reset();
  // Pulls the walkable area in by the agent's radius, so that paths can treat the agent as a
  // point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("contours");
  if (cset->nconts == 0) return;  // nothing walkable in this tile

  std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("detail mesh");
  if (pmesh->npolys == 0) return;
  // Vertex numbers in a tile are 16 bits wide, with 0xffff kept as the mark for none.
  if (pmesh->nverts >= 0xffff) {
    job.error = Str("tile has ", pmesh->nverts, " vertices, more than a tile can hold");
    return;
  }
  // Recast's walkable area becomes Detour area 0; a polygon of another area stays in the mesh
  // without the flag.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) {
      pmesh->areas[i] = 0;
      pmesh->flags[i] = kWalkFlag;
    } else {
      pmesh->flags[i] = 0;
    }
  }

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = s.settings->agentHeight;
  p.walkableRadius = s.settings->agentRadius;
  p.walkableClimb = s.settings->agentClimb;
  p.tileX = job.tx;
  p.tileY = job.ty;
  p.tileLayer = 0;
  // The mesh's own bounds, which Recast has already cut back to the tile without its border.
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &job.data, &job.size)) {
    job.error = "tile data could not be made";
    return;
  }
  job.polys = pmesh->npolys;
}

bool ValidSettings(const NavMeshBuildSettings& s, std::string& error) {
  auto bad = [&](const char* what) {
    error = Str("bad navigation settings: ", what);
    return false;
  };
  auto finite = [](float v) { return std::isfinite(v); };
  // NaN fails every `<` and `>`, so the range test alone would let it through.
  if (!finite(s.cellSize) || s.cellSize < 0.01f) return bad("cellSize below 0.01");
  if (!finite(s.cellHeight) || s.cellHeight < 0.01f) return bad("cellHeight below 0.01");
  if (!finite(s.agentRadius) || s.agentRadius < 0) return bad("negative agentRadius");
  if (!finite(s.agentHeight) || s.agentHeight <= 0) return bad("agentHeight not positive");
  if (!finite(s.agentClimb) || s.agentClimb < 0) return bad("negative agentClimb");
  if (!finite(s.agentSlope) || s.agentSlope < 0 || s.agentSlope > 90) return bad("agentSlope outside 0-90");
  if (s.tileSize < 16 || s.tileSize > 1024) return bad("tileSize outside 16-1024");
  return true;
}

}  // namespace

NavMeshData::~NavMeshData() {
  // The query points at the mesh and so goes first. Either may still be null when a build stopped
  // early.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

bool NavMeshData::InitQuery(std::string& error) {
  // The const pointer picks the public overload of getTile.
  const dtNavMesh* m = mesh;
  bool first = true;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t->header) continue;
    for (int k = 0; k < 3; ++k) {
      bmin[k] = first ? t->header->bmin[k] : std::min(bmin[k], t->header->bmin[k]);
      bmax[k] = first ? t->header->bmax[k] : std::max(bmax[k], t->header->bmax[k]);
    }
    first = false;
  }
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 4096))) {
    error = "navigation query could not be made";
    return false;
  }
  return true;
}

// Sorts the triangles into tiles, builds the tiles in parallel and adds them to one mesh on the
// calling thread. Returns null with `error` set when no mesh can be made; a single bad tile is
// only logged and left out.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavGeometry& geometry, int threads, std::string& error) {
  const NavMeshBuildSettings& st = geometry.settings;
  if (!ValidSettings(st, error)) return nullptr;
  std::vector<float> verts;
  std::vector<int> tris;
  geometry.Triangulate(verts, tris);
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(tris.size() / 3);
  if (ntris == 0) {
    error = "no geometry";
    return nullptr;
  }
  for (float f : verts)
    if (!std::isfinite(f)) {
      error = "geometry has a vertex that is not a finite number";
      return nullptr;
    }

  BuildShared s;
  s.settings = &st;
  s.verts = verts.data();
  s.nverts = nverts;
  s.tris = tris.data();
  // Starts as not walkable; the marking below sets just the triangles flat enough for the agent's
  // slope.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  {
    NavContext ctx;
    rcMarkWalkableTriangles(&ctx, st.agentSlope, verts.data(), nverts, tris.data(), ntris, areas.data());
  }
  s.areas = areas.data();

  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), nverts, bmin, bmax);
  rcConfig& c = s.base;
  c.cs = st.cellSize;
  c.ch = st.cellHeight;
  c.walkableSlopeAngle = st.agentSlope;
  // Height and radius round up and climb rounds down, so rounding doesn't let the agent fit or
  // step where it can't: with cellHeight 0.3, a height of 2 takes 7 cells and a climb of 0.5 takes
  // 1.
  c.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(st.agentClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(st.maxEdgeLength / c.cs);
  c.maxSimplificationError = st.maxSimplificationError;
  c.minRegionArea = static_cast<int>(st.minRegionArea / (c.cs * c.cs));
  c.mergeRegionArea = static_cast<int>(st.mergeRegionArea / (c.cs * c.cs));
  c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  c.tileSize = st.tileSize;
  // Erosion eats in from the rim of the grid by the radius; three more cells keep the rim's effect
  // out of the tile proper.
  c.borderSize = c.walkableRadius + 3;
  c.width = c.tileSize + c.borderSize * 2;
  c.height = c.tileSize + c.borderSize * 2;
  c.detailSampleDist = st.detailSampleDistance < 0.9f ? 0 : c.cs * st.detailSampleDistance;
  c.detailSampleMaxError = c.ch * st.detailSampleMaxError;
  rcVcopy(s.orig, bmin);
  // Room above the highest surface so that its top counts as open.
  s.top = bmax[1] + st.agentHeight;
  s.tileWorld = static_cast<float>(c.tileSize) * c.cs;

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, c.cs, &gw, &gh);
  // Rounds up, so 130 cells at 64 to a tile need 3 tiles; geometry with no width still gets one.
  const int tilesX = std::max(1, (gw + c.tileSize - 1) / c.tileSize);
  const int tilesY = std::max(1, (gh + c.tileSize - 1) / c.tileSize);
  // Widened before multiplying so the product can't overflow, and tested before the job list is
  // allocated.
  if (static_cast<long long>(tilesX) * tilesY > (1 << 20)) {
    error = Str("geometry spans ", tilesX, "x", tilesY, " tiles; raise cellSize or tileSize");
    return nullptr;
  }

  // Hand each triangle to every tile whose bordered box it may touch.
  std::vector<TileJob> jobs(static_cast<size_t>(tilesX) * tilesY);
  for (int y = 0; y < tilesY; ++y)
    for (int x = 0; x < tilesX; ++x) {
      jobs[static_cast<size_t>(y) * tilesX + x].tx = x;
      jobs[static_cast<size_t>(y) * tilesX + x].ty = y;
    }
  const float pad = static_cast<float>(c.borderSize) * c.cs;
  for (int t = 0; t < ntris; ++t) {
    // Tiles divide x and z alone, so lo[1] and hi[1] hold z and height plays no part.
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = &verts[static_cast<size_t>(tris[t * 3 + k]) * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    auto cell = [&](float w, float o, int n) {
      return std::clamp(static_cast<int>(std::floor((w - o) / s.tileWorld)), 0, n - 1);
    };
    // With tiles of 16 and a pad of 1.25, a triangle from x 15 to 15.5 reaches 13.75 to 16.75 and
    // goes to tiles 0 and 1. The clamp brings padded ends outside the grid back to the edge tiles.
    int x0 = cell(lo[0] - pad, bmin[0], tilesX), x1 = cell(hi[0] + pad, bmin[0], tilesX);
    int y0 = cell(lo[1] - pad, bmin[2], tilesY), y1 = cell(hi[1] + pad, bmin[2], tilesY);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) jobs[static_cast<size_t>(y) * tilesX + x].tris.push_back(t);
  }

  std::vector<TileJob*> work;
  for (auto& j : jobs)
    if (!j.tris.empty()) work.push_back(&j);
  std::atomic<size_t> next{0};
  auto run = [&] {
    // Each fetch_add gives an index to one thread alone, so no two build the same tile, and a
    // thread done early takes the next.
    for (size_t i; (i = next.fetch_add(1)) < work.size();) BuildTile(s, *work[i]);
  };
  int n = std::clamp(threads, 1, std::max(1, static_cast<int>(work.size())));
  std::vector<std::thread> pool;
  // Starts n - 1 threads, as the calling thread does a share too; with `threads` at 1 or less it
  // does everything.
  for (int i = 1; i < n; ++i) pool.emplace_back(run);
  run();
  for (auto& t : pool) t.join();

  int built = 0, maxPolys = 1;
  for (auto* j : work) {
    if (!j->error.empty()) Log::Error(Str("Navigation: tile ", j->tx, ",", j->ty, " skipped: ", j->error));
    if (!j->data) continue;
    ++built;
    maxPolys = std::max(maxPolys, j->polys);
  }
  auto freeJobs = [&] {
    for (auto* j : work) {
      dtFree(j->data);
      j->data = nullptr;
    }
  };
  if (built == 0) {
    error = "nothing walkable in the geometry";
    freeJobs();
    return nullptr;
  }
  // Tile and polygon numbers share a 32-bit reference with a salt that needs 10 bits, which leaves
  // 22. For example, 20 tiles take 5 bits and 300 polygons take 9, 14 in all.
  const int tileBits = Log2(NextPow2(built)), polyBits = Log2(NextPow2(maxPolys));
  if (tileBits + polyBits > 22) {
    error =
        Str("mesh too large (", built, " tiles, up to ", maxPolys, " polygons each); raise cellSize or lower tileSize");
    freeJobs();
    return nullptr;
  }

  auto data = std::make_unique<NavMeshData>();
  data->settings = st;
  data->key = geometry.Hash();
  data->mesh = dtAllocNavMesh();
  dtNavMeshParams params{};
  // Has to be the origin BuildTile measured from, or tile numbers and positions would not match.
  rcVcopy(params.orig, bmin);
  params.tileWidth = s.tileWorld;
  params.tileHeight = s.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!data->mesh || dtStatusFailed(data->mesh->init(&params))) {
    error = "navigation mesh could not be made";
    freeJobs();
    return nullptr;
  }
  for (auto* j : work) {
    if (!j->data) continue;
    // On success DT_TILE_FREE_DATA passes the block to the mesh; on failure it is still ours to
    // free. The job drops its pointer in both cases.
    if (dtStatusFailed(data->mesh->addTile(j->data, j->size, DT_TILE_FREE_DATA, 0, nullptr))) {
      Log::Error(Str("Navigation: tile ", j->tx, ",", j->ty, " could not be added"));
      dtFree(j->data);
    } else {
      ++data->tileCount;
      data->polyCount += j->polys;
    }
    j->data = nullptr;
  }
  if (!data->InitQuery(error)) return nullptr;
  return data;
}

}  // namespace eng
