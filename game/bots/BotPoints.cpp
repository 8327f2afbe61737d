/*
 * Copies the world positions of marker children into a cover list and a roam list on first use,
 * and again once a scene activation has cleared read_.
 */
#include "game/bots/BotPoints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace outbreak {

namespace {
void Children(eng::World& w, const char* root, std::vector<eng::Vec3>& out) {
  if (eng::GameObject* g = w.Find(root))
    for (eng::Transform* c : g->transform()->children()) out.push_back(c->position());
}
}  // namespace

BotPoints& BotPoints::Get(eng::World& world) {
  BotPoints* p = world.GetSystem<BotPoints>();
  if (!p) p = world.AddOwnedSystem(std::make_unique<BotPoints>());
  if (!p->read_) p->Read(world);
  return *p;
}

void BotPoints::Read(eng::World& world) {
  read_ = true;
  roam.clear();
  cover.clear();
  Children(world, "CoverPoints", cover);
  Children(world, "TeamSpawnPoints", roam);
  Children(world, "SoloSpawnPoints", roam);
  // Cover must be filled before this append; absent markers simply add no points.
  roam.insert(roam.end(), cover.begin(), cover.end());
}

}  // namespace outbreak
