#pragma once
// The places bots move between, read once per scene from its markers: the
// children of "TeamSpawnPoints" and "SoloSpawnPoints" (the spawn areas) and
// of "CoverPoints" (spots on open ground behind cover).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace outbreak {

class BotPoints final : public eng::EngineSystem {
 public:
  static BotPoints& Get(eng::World& world);
  std::vector<eng::Vec3> roam;  // spawn areas and cover
  std::vector<eng::Vec3> cover;
  void OnSceneActivated(eng::World&, const std::string&) override { read_ = false; }
  void Read(eng::World& world);

 private:
  bool read_ = false;
};

}  // namespace outbreak
