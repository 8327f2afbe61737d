#pragma once
// Private to engine/nav: a built Detour mesh with its query object, how it is
// built from NavGeometry, and how it is written to and read from a cache file.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/nav/NavGeometry.h"

namespace eng {

struct NavMeshData {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  uint64_t key = 0;  // NavGeometry::Hash of what it was built from
  NavMeshBuildSettings settings;
  int tileCount = 0;
  int polyCount = 0;
  float bmin[3]{}, bmax[3]{};  // of all tiles

  NavMeshData() = default;
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  ~NavMeshData();
  // Makes the query object and finds the bounds once the mesh holds its tiles.
  bool InitQuery(std::string& error);
};

// Builds the mesh tile by tile on up to `threads` threads. Null with `error`
// set when nothing walkable came out or Recast failed.
std::unique_ptr<NavMeshData> BuildNavMeshData(const NavGeometry& geometry, int threads, std::string& error);

// Writes atomically (a temporary file renamed over the old one).
bool SaveNavMeshData(const NavMeshData& data, const std::string& path, std::string& error);

enum class NavCacheRead { Loaded, Missing, Stale, Damaged };
// Reads a cache file written for `key`. Anything but a sound file of that key
// gives null and says why.
std::unique_ptr<NavMeshData> LoadNavMeshData(const std::string& path, uint64_t key,
                                             const NavMeshBuildSettings& settings, NavCacheRead& result,
                                             std::string& why);

}  // namespace eng
