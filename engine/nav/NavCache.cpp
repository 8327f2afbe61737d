// Cache file of a built mesh:
//   "OBNAVMSH", format version, Detour's data version, key (hash of the
//   geometry and settings), mesh parameters, tile and polygon counts, then each
//   tile as its size and Detour's bytes, and last a checksum of all before it.
// Everything is checked before Detour sees a byte: Detour trusts tile data,
// every count and index in it, so a file with a right checksum is still checked
// against its own size and against what the builder can make.
#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/nav/NavHash.h"
#include "engine/nav/NavMeshData.h"

namespace eng {

namespace {

constexpr char kMagic[8] = {'O', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the layout changes: files with another number are then reported as stale and not
// misread.
constexpr uint32_t kFormat = 1;
// Tested before the buffer is allocated, so a huge file can't claim the memory.
constexpr uint64_t kMaxFile = 512ull << 20;

// Gathers the file in memory so that it can be hashed whole before it is written. Values go in as
// their raw bytes, in the machine's own byte order.
class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    PutBytes(&v, sizeof v);
  }
  void PutBytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  std::vector<unsigned char> bytes;
};

// Walks a buffer it doesn't own. at_ stays at or below n_, so n_ - at_ can't wrap, and comparing
// against that difference avoids the overflow that at_ + n could have. A failed read moves
// nothing.
class Reader {
 public:
  Reader(const unsigned char* p, size_t n) : p_(p), n_(n) {}
  template <class T>
  bool Get(T& v) {
    if (n_ - at_ < sizeof v) return false;
    std::memcpy(&v, p_ + at_, sizeof v);
    at_ += sizeof v;
    return true;
  }
  // Returns a pointer into the buffer, which may be unaligned; null when fewer than n bytes are
  // left.
  const unsigned char* Take(size_t n) {
    if (n_ - at_ < n) return nullptr;
    const unsigned char* r = p_ + at_;
    at_ += n;
    return r;
  }
  size_t left() const { return n_ - at_; }

 private:
  const unsigned char* p_;
  size_t n_;
  size_t at_ = 0;
};

// The size Detour lays a tile out in from its header's counts; a tile whose
// bytes don't add up would make Detour read past them.
bool TileSizeMatches(const dtMeshHeader& h, uint32_t n) {
  auto a4 = [](int64_t v) { return (v + 3) & ~int64_t(3); };
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  int64_t total = a4(sizeof(dtMeshHeader)) + a4(int64_t(sizeof(float)) * 3 * h.vertCount) +
                  a4(int64_t(sizeof(dtPoly)) * h.polyCount) + a4(int64_t(sizeof(dtLink)) * h.maxLinkCount) +
                  a4(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                  a4(int64_t(sizeof(float)) * 3 * h.detailVertCount) + a4(int64_t(4) * h.detailTriCount) +
                  a4(int64_t(sizeof(dtBVNode)) * h.bvNodeCount) +
                  a4(int64_t(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  return total == int64_t(n) && h.offMeshBase >= 0 && h.offMeshBase <= h.polyCount;
}

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Far enough for any level, near enough that Detour's squared distances and
// cross products of points stay finite.
constexpr float kMaxCoordinate = 1e6f;

bool Sane(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxCoordinate) return false;
  return true;
}

// A ground polygon as the builder makes it: convex, wound as Detour winds
// them (clockwise seen from above, so every corner turns the same way), not
// flat, and each inner edge shared with the neighbour it names, which names
// it back along the same two vertices. Detour walks rays and paths from
// polygon to polygon through these edges and relies on each step moving on;
// a folded polygon or a one-sided neighbour sends a ray round in a circle.
const char* PolygonShapeError(const dtMeshHeader& h, const float* verts, const dtPoly* polys, int i) {
  const dtPoly& p = polys[i];
  const int n = p.vertCount;
  auto at = [&](int j) { return verts + 3 * p.verts[j % n]; };
  double area = 0, scale = 0;
  for (int j = 0; j < n; ++j) {
    const float* a = at(j);
    const float* b = at(j + 1);
    area += double(b[0]) * a[2] - double(a[0]) * b[2];
    scale = std::max(scale, std::fabs(double(b[0]) - a[0]) + std::fabs(double(b[2]) - a[2]));
  }
  // Positive for the winding Detour's builder writes.
  if (!(area > 1e-6 * scale * scale) || scale <= 0) return "polygon shape";
  for (int j = 0; j < n; ++j) {
    const float* a = at(j);
    const float* b = at(j + 1);
    const float* c = at(j + 2);
    const double turn = (double(c[0]) - a[0]) * (double(b[2]) - a[2]) - (double(b[0]) - a[0]) * (double(c[2]) - a[2]);
    if (turn < -1e-6 * scale * scale) return "polygon shape";
  }
  for (int j = 0; j < n; ++j) {
    const unsigned short nei = p.neis[j];
    const unsigned short va = p.verts[j], vb = p.verts[(j + 1) % n];
    if (nei & DT_EXT_LINK) {
      // A portal to the next tile: an edge on the tile's side it names.
      const int side = nei & 0xff & ~DT_EXT_LINK;
      const int k = (side == 0 || side == 4) ? 0 : 2;
      const float edge = side == 0 || side == 2 ? h.bmax[k] : h.bmin[k];
      const double slack = 1e-3 * (double(h.bmax[k]) - h.bmin[k]);
      if ((side & 1) || std::fabs(double(verts[3 * va + k]) - edge) > slack ||
          std::fabs(double(verts[3 * vb + k]) - edge) > slack)
        return "polygon portal side";
      continue;
    }
    if (nei == 0) continue;
    if (nei - 1 >= h.offMeshBase) return "polygon neighbour index";
    const dtPoly& q = polys[nei - 1];
    bool back = false;
    const int qn = std::min<int>(q.vertCount, DT_VERTS_PER_POLYGON);  // a later polygon is not checked yet
    for (int k = 0; k < qn && !back; ++k) back = q.neis[k] == i + 1 && q.verts[k] == vb && q.verts[(k + 1) % qn] == va;
    if (!back) return "polygon neighbour link";
  }
  return nullptr;
}

// Every index inside a tile points into its own arrays, as Detour's builder
// writes them: Detour follows them without a check, so one bad byte would read
// or write out of bounds while adding the tile or in a later query. `d` is the
// tile's bytes (4-aligned, as dtAlloc gives them), its size already checked.
// Returns what is wrong, or nullptr.
const char* TileContentsError(const unsigned char* d, const dtNavMeshParams& params) {
  const int maxPolys = params.maxPolys;
  const auto& h = *reinterpret_cast<const dtMeshHeader*>(d);
  auto a4 = [](size_t v) { return (v + 3) & ~size_t(3); };
  size_t at = a4(sizeof(dtMeshHeader));
  auto take = [&](size_t bytes) {
    const unsigned char* p = d + at;
    at += a4(bytes);
    return p;
  };
  const auto* verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.vertCount));
  const auto* polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * h.polyCount));
  take(sizeof(dtLink) * h.maxLinkCount);  // rebuilt by Detour when the tile is added
  const auto* details = reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * h.detailMeshCount));
  const auto* detailVerts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * h.detailVertCount));
  const auto* detailTris = take(4 * size_t(h.detailTriCount));
  const auto* bv = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * h.bvNodeCount));
  const auto* cons =
      reinterpret_cast<const dtOffMeshConnection*>(take(sizeof(dtOffMeshConnection) * h.offMeshConCount));

  // Detour's builder refuses tiles without vertices or polygons, and the free
  // list of links is built from the last one down.
  if (h.vertCount < 1 || h.vertCount >= 0xffff || h.polyCount < 1 || h.polyCount > maxPolys)
    return "polygon or vertex count";
  if (h.maxLinkCount < 1) return "no room for links";
  if (h.offMeshConCount != h.polyCount - h.offMeshBase) return "off-mesh connection count";
  if (h.detailMeshCount < h.offMeshBase) return "detail mesh count";
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || h.bvQuantFactor < 0 ||
      !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return "tile bounds";
  for (int k = 0; k < 3; ++k) {
    // Queries quantise points inside the bounds to 16 bits.
    if (h.bmin[k] > h.bmax[k] || double(h.bmax[k] - h.bmin[k]) * h.bvQuantFactor > 65535.0) return "tile bounds";
  }
  if (!Finite(verts, 3 * h.vertCount) || !Finite(detailVerts, 3 * h.detailVertCount)) return "vertex not finite";

  // Every point of the tile lies within its bounds (a little slack for the
  // rounding of the builder), the bounds in the cell of the grid the header
  // names and within a sane distance of the origin: far or crossed points
  // overflow Detour's squared distances into infinities and NaNs, after which
  // its queries pick no edge at all (and dereference none) or never end.
  const float cellX = params.orig[0] + float(h.x) * params.tileWidth;
  const float cellZ = params.orig[2] + float(h.y) * params.tileHeight;
  const double slackX = 1e-3 * params.tileWidth, slackZ = 1e-3 * params.tileHeight;
  if (std::fabs(double(h.bmin[0]) - cellX) > slackX || std::fabs(double(h.bmin[2]) - cellZ) > slackZ ||
      std::fabs(double(h.bmax[0]) - (cellX + params.tileWidth)) > slackX ||
      std::fabs(double(h.bmax[2]) - (cellZ + params.tileHeight)) > slackZ || !Sane(h.bmin, 3) || !Sane(h.bmax, 3))
    return "tile bounds";
  const double slack[3] = {slackX, 1e-3 * (double(h.bmax[1]) - h.bmin[1]) + 1e-3, slackZ};
  auto inside = [&](const float* v) {
    for (int k = 0; k < 3; ++k)
      if (v[k] < h.bmin[k] - slack[k] || v[k] > h.bmax[k] + slack[k]) return false;
    return true;
  };
  for (int i = 0; i < h.vertCount; ++i)
    if (!inside(verts + 3 * i)) return "vertex position";
  for (int i = 0; i < h.detailVertCount; ++i)
    if (!inside(detailVerts + 3 * i)) return "detail vertex position";

  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& p = polys[i];
    const bool offMesh = i >= h.offMeshBase;
    if (p.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND)) return "polygon type";
    if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
      return "polygon vertex count";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "polygon vertex index";
      const unsigned short n = p.neis[j];
      if (n & DT_EXT_LINK) {
        if ((n & ~DT_EXT_LINK) > 7) return "polygon neighbour side";
      } else if (n > h.polyCount) {
        return "polygon neighbour index";
      }
    }
    if (offMesh) continue;
    if (const char* wrong = PolygonShapeError(h, verts, polys, i)) return wrong;
    const dtPolyDetail& pd = details[i];
    if (uint64_t(pd.vertBase) + pd.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(pd.triBase) + pd.triCount > uint64_t(h.detailTriCount))
      return "detail mesh range";
    // Detour finds the nearest point of a polygon on the edges of its detail
    // triangles; with none, or only ones of one corner, it has no edge to use.
    if (pd.triCount < 1) return "detail triangle count";
    for (int t = 0; t < pd.triCount; ++t) {
      const unsigned char* tri = detailTris + 4 * (size_t(pd.triBase) + t);
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= p.vertCount + pd.vertCount) return "detail triangle corner";
      if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return "detail triangle corner";
    }
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int64_t n = bv[i].i;
    // A leaf names its polygon; any other node how far to skip past its subtree.
    if (n >= 0 ? n >= h.polyCount : -n > int64_t(h.bvNodeCount) - i) return "bounding-volume node";
    for (int k = 0; k < 3; ++k)
      if (bv[i].bmin[k] > bv[i].bmax[k]) return "bounding-volume node";
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const dtOffMeshConnection& c = cons[i];
    if (c.poly < h.offMeshBase || c.poly >= h.polyCount || (c.side != 0xff && c.side > 7) || !Sane(c.pos, 6) ||
        !std::isfinite(c.rad) || c.rad < 0 || c.rad > kMaxCoordinate)
      return "off-mesh connection";
  }
  return nullptr;
}

bool IsPow2(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }
int Log2(int32_t v) {
  int r = 0;
  while ((1 << r) < v) ++r;
  return r;
}

}  // namespace

// Builds the whole file in memory, writes it beside the target and renames it into place, so a
// write that fails midway leaves an existing cache as it was.
bool SaveNavMeshData(const NavMeshData& data, const std::string& path, std::string& error) {
  const dtNavMesh* mesh = data.mesh;
  Writer w;
  w.PutBytes(kMagic, sizeof kMagic);
  w.Put(kFormat);
  w.Put(static_cast<uint32_t>(DT_NAVMESH_VERSION));
  w.Put(data.key);
  const dtNavMeshParams* p = mesh->getParams();
  w.PutBytes(p->orig, sizeof p->orig);
  w.Put(p->tileWidth);
  w.Put(p->tileHeight);
  w.Put(static_cast<int32_t>(p->maxTiles));
  w.Put(static_cast<int32_t>(p->maxPolys));
  // The count stands before the tiles in the file, so they are counted in a pass of their own.
  // Both loops must skip the same slots, or the loader would misjudge where the tiles end.
  uint32_t tiles = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh->getTile(i); t->header && t->dataSize > 0) ++tiles;
  w.Put(tiles);
  w.Put(static_cast<uint32_t>(data.polyCount));
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (!t->header || t->dataSize <= 0) continue;
    w.Put(static_cast<uint32_t>(t->dataSize));
    w.PutBytes(t->data, static_cast<size_t>(t->dataSize));
  }
  // Hashed before it is appended, so the checksum doesn't cover itself.
  NavHasher h;
  h.AddBytes(w.bytes.data(), w.bytes.size());
  w.Put(h.value());

  std::error_code ec;
  std::filesystem::path target(path);
  // A failure here isn't looked at, because opening the temporary file then fails and is reported.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
    // Flushing brings a late write error, such as a full disk, into the stream's state before it
    // is tested. The block then closes the file, which some systems require before a rename.
    out.flush();
    if (!out) {
      error = Str("could not write ", tmp);
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    // The message is made first because the remove below reuses ec.
    error = Str("could not move ", tmp, " to ", path, ": ", ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::unique_ptr<NavMeshData> LoadNavMeshData(const std::string& path, uint64_t key,
                                             const NavMeshBuildSettings& settings, NavCacheRead& result,
                                             std::string& why) {
  auto damaged = [&](std::string text) -> std::unique_ptr<NavMeshData> {
    result = NavCacheRead::Damaged;
    why = std::move(text);
    return nullptr;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    result = NavCacheRead::Missing;
    why = "no cache file";
    return nullptr;
  }
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return damaged("size unreadable");
  if (size > kMaxFile) return damaged(Str("file of ", size, " bytes is too large"));
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return damaged("could not be read");
  }
  Reader r(bytes.data(), bytes.size());
  const unsigned char* magic = r.Take(sizeof kMagic);
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return damaged("not a navigation cache");
  uint32_t format = 0, detour = 0;
  uint64_t fileKey = 0;
  if (!r.Get(format) || !r.Get(detour) || !r.Get(fileKey)) return damaged("header cut short");
  if (format != kFormat || detour != static_cast<uint32_t>(DT_NAVMESH_VERSION)) {
    result = NavCacheRead::Stale;
    why = Str("written by format ", format, "/", detour);
    return nullptr;
  }
  if (bytes.size() < sizeof(uint64_t)) return damaged("cut short");
  {
    NavHasher h;
    h.AddBytes(bytes.data(), bytes.size() - sizeof(uint64_t));
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof(uint64_t), sizeof stored);
    if (stored != h.value()) return damaged("checksum does not match");
  }
  if (fileKey != key) {
    result = NavCacheRead::Stale;
    why = "built from other geometry or settings";
    return nullptr;
  }

  dtNavMeshParams params{};
  int32_t maxTiles = 0, maxPolys = 0;
  uint32_t tiles = 0, polys = 0;
  if (!r.Get(params.orig) || !r.Get(params.tileWidth) || !r.Get(params.tileHeight) || !r.Get(maxTiles) ||
      !r.Get(maxPolys) || !r.Get(tiles) || !r.Get(polys))
    return damaged("header cut short");
  params.maxTiles = maxTiles;
  params.maxPolys = maxPolys;
  // As the builder makes them: powers of two, refs of 32 bits with room for a
  // salt, and no more tile slots than twice the tiles there are (Detour
  // allocates every slot up front, so a damaged count could ask for gigabytes).
  // Each tile is at least its header, which bounds the tiles by the file's size.
  if (!IsPow2(maxTiles) || !IsPow2(maxPolys) || Log2(maxTiles) + Log2(maxPolys) > 22 || tiles == 0 ||
      int64_t(tiles) > maxTiles || int64_t(tiles) * sizeof(dtMeshHeader) > r.left() ||
      maxTiles > 2 * (int64_t(1) << Log2(static_cast<int32_t>(tiles))))
    return damaged("mesh parameters out of range");
  if (!Finite(params.orig, 3) || !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) ||
      params.tileWidth <= 0 || params.tileHeight <= 0)
    return damaged("mesh origin or tile size out of range");

  auto data = std::make_unique<NavMeshData>();
  data->key = key;
  data->settings = settings;
  data->polyCount = static_cast<int>(polys);
  data->mesh = dtAllocNavMesh();
  if (!data->mesh || dtStatusFailed(data->mesh->init(&params))) return damaged("mesh parameters refused");
  uint64_t polyTotal = 0;
  for (uint32_t i = 0; i < tiles; ++i) {
    uint32_t n = 0;
    if (!r.Get(n)) return damaged("tile list cut short");
    // A tile is at least its header; the checksum is the last thing in the file.
    if (n < sizeof(dtMeshHeader) || r.left() < sizeof(uint64_t) || n > r.left() - sizeof(uint64_t))
      return damaged("tile size out of range");
    const unsigned char* src = r.Take(n);
    dtMeshHeader header;
    std::memcpy(&header, src, sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
      return damaged("tile header not recognised");
    if (!TileSizeMatches(header, n)) return damaged("tile contents do not match its size");
    auto* copy = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
    if (!copy) return damaged("out of memory");
    std::memcpy(copy, src, n);
    if (const char* wrong = TileContentsError(copy, params)) {
      dtFree(copy);
      return damaged(Str("tile ", i, ": ", wrong, " out of range"));
    }
    polyTotal += uint64_t(header.polyCount);
    if (dtStatusFailed(data->mesh->addTile(copy, static_cast<int>(n), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(copy);
      return damaged("tile refused");
    }
    ++data->tileCount;
  }
  if (r.left() != sizeof(uint64_t)) return damaged("unexpected bytes after the tiles");
  if (polyTotal != polys) return damaged("polygon count does not match the tiles");
  std::string err;
  if (!data->InitQuery(err)) return damaged(err);
  result = NavCacheRead::Loaded;
  return data;
}

}  // namespace eng
