/*
 * Puts the games service into a running world: one manager is created on an object kept across
 * scene loads and handed a service to talk to. A service passed in while a manager already exists
 * is ignored.
 */
#include "game/services/games/GamesSetup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/games/LocalGamesService.h"
#include "game/services/games/PlayGamesServicesManager.h"

namespace outbreak {

void RegisterGamesComponents(eng::ComponentRegistry& registry) {
  PlayGamesServicesManager::Reflect(registry);
  LocalGamesServiceDriver::Reflect(registry);
}

PlayGamesServicesManager* InstallGamesService(eng::World& world, const std::string& cloudDir,
                                              std::shared_ptr<IGamesService> service) {
  if (PlayGamesServicesManager* existing = PlayGamesServicesManager::Instance.get()) return existing;
  if (!service) service = std::make_shared<LocalGamesService>(cloudDir);
  eng::GameObject* g = world.CreateObject("PlayGamesServicesManager");
  world.DontDestroyOnLoad(g);
  world.BeginConstruction();
  auto* manager = g->AddComponent<PlayGamesServicesManager>();
  manager->SetService(std::move(service));
  world.EndConstruction();
  return manager;
}

std::string DefaultCloudDir(const std::string& dataDir) {
  // "data//" gives "data-cloud", a sibling folder; without the trimming the suffix would land
  // inside "data".
  std::string d = dataDir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();  // "dir/" names "dir"
  // These have no folder name to extend, so a fixed relative one is used.
  if (d.empty() || d == "/" || d == "." || d == "..") return "outbreak-cloud";
  return d + "-cloud";
}

}  // namespace outbreak
