#pragma once
// Start-up of the games service.
//
//   RegisterGamesComponents(registry);          // with the other component types
//   InstallGamesService(world, cloudDir);       // once, when the game starts
//
// The manager lives on an object kept across scene loads; without a service
// given, it talks to the local stand-in keeping its account in `cloudDir`.
#include <memory>
#include <string>

namespace eng {
class ComponentRegistry;
class World;
}  // namespace eng

namespace outbreak {

class IGamesService;
class PlayGamesServicesManager;

void RegisterGamesComponents(eng::ComponentRegistry& registry);

// Returns the live manager unchanged when there is one already.
PlayGamesServicesManager* InstallGamesService(eng::World& world, const std::string& cloudDir,
                                              std::shared_ptr<IGamesService> service = nullptr);

// The cloud folder used when none is named: beside the data folder, with
// "-cloud" added to its name ("~/.local/share/outbreak-cloud").
std::string DefaultCloudDir(const std::string& dataDir);

}  // namespace outbreak
