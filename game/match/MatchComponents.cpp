#include "game/match/MatchComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/match/GameController.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/match/Pickups.h"

namespace outbreak {

namespace {
std::vector<eng::TemplatePtr> LoadTemplates(const std::vector<std::string>& paths) {
  std::vector<eng::TemplatePtr> out;
  for (const std::string& p : paths)
    if (eng::TemplatePtr t = eng::Resources::LoadTemplate(p))
      out.push_back(std::move(t));
    else
      eng::Log::Error(eng::Str("GameControllerNormalMode: template ", p, " could not be loaded; left out."));
  return out;
}
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}
}  // namespace

void RegisterMatchComponents(eng::ComponentRegistry& r) {
  r.Enum<MusicType>("MusicType", {{"Music_MainInterface", MusicType::Music_MainInterface},
                                  {"Map1", MusicType::Map1},
                                  {"Map2", MusicType::Map2},
                                  {"Map3", MusicType::Map3},
                                  {"Map4", MusicType::Map4},
                                  {"Map5", MusicType::Map5}});
  r.Register<GameControllerNormalMode>("GameControllerNormalMode")
      .Field("musicName", &GameControllerNormalMode::musicName)
      .Field("m_Player", &GameControllerNormalMode::m_Player)
      .Property<std::vector<std::string>>("enemiesObjects",
                                          [](GameControllerNormalMode& c, std::vector<std::string> p) { c.enemiesObjects = LoadTemplates(p); })
      .Property<std::vector<std::string>>(
          "enemiesBossObjects", [](GameControllerNormalMode& c, std::vector<std::string> p) { c.enemiesBossObjects = LoadTemplates(p); })
      .Field("enemiesSpwanPosition", &GameControllerNormalMode::enemiesSpwanPosition)
      .Field("playerSpawnPosition", &GameControllerNormalMode::playerSpawnPosition)
      .Field("rt_Finish", &GameControllerNormalMode::rt_Finish)
      .Property<std::string>("ac_Start", [](GameControllerNormalMode& c, std::string p) { c.ac_Start = Clip(p); })
      .Property<std::string>("ac_BossSpawn", [](GameControllerNormalMode& c, std::string p) { c.ac_BossSpawn = Clip(p); })
      .Field("audioSource", &GameControllerNormalMode::audioSource);

  using G = GameController;
  r.Register<G>("GameController")
      .Field("botNameList", &G::botNameList)
      .Field("musicName", &G::musicName)
      .Field("teamNum", &G::teamNum)
      .Field("soloNum", &G::soloNum)
      .Field("m_Player", &G::m_Player)
      .Property<std::vector<std::string>>("soloObjects", [](G& g, std::vector<std::string> p) { g.soloObjects = LoadTemplates(p); })
      .Property<std::vector<std::string>>("allTeamGoodList",
                                          [](G& g, std::vector<std::string> p) { g.allTeamGoodList = LoadTemplates(p); })
      .Property<std::vector<std::string>>("allTeamBadList",
                                          [](G& g, std::vector<std::string> p) { g.allTeamBadList = LoadTemplates(p); })
      .Field("teamSpawnPosition", &G::teamSpawnPosition)
      .Field("soloSpawnPosition", &G::soloSpawnPosition)
      .Field("totalGameTime", &G::totalGameTime)
      .Field("rewardPerEnemy", &G::rewardPerEnemy)
      .Field("rt_Finish", &G::rt_Finish)
      .Property<std::string>("ac_Start", [](G& g, std::string p) { g.ac_Start = Clip(p); })
      .Field("audioSource", &G::audioSource)
      .Field("bgMusicSource", &G::bgMusicSource);
  using A = AmmoPickup;
  r.Register<A>("AmmoPickup")
      .Field("weaponNumber", &A::weaponNumber)
      .Field("removeOnUse", &A::removeOnUse)
      .Field("ammoToAdd", &A::ammoToAdd)
      .Property<std::string>("pickupSound", [](A& a, std::string p) { a.pickupSound = Clip(p); })
      .Property<std::string>("fullSound", [](A& a, std::string p) { a.fullSound = Clip(p); });
  using H = HealthPickup;
  r.Register<H>("HealthPickup")
      .Field("healthToAdd", &H::healthToAdd)
      .Field("removeOnUse", &H::removeOnUse)
      .Property<std::string>("pickupSound", [](H& a, std::string p) { a.pickupSound = Clip(p); })
      .Property<std::string>("fullSound", [](H& a, std::string p) { a.fullSound = Clip(p); });
}

}  // namespace outbreak
