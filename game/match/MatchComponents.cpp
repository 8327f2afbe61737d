#include "game/match/MatchComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/match/GameController.h"
#include "game/match/GameControllerNormalMode.h"

namespace outbreak {

namespace {
std::vector<eng::TemplatePtr> LoadTemplates(const std::vector<std::string>& paths) {
  std::vector<eng::TemplatePtr> out;
  for (const std::string& p : paths)
    if (eng::TemplatePtr t = eng::Resources::LoadTemplate(p))
      out.push_back(std::move(t));
    else
      eng::Log::Error(eng::Str("GameController: template ", p, " could not be loaded; left out."));
  return out;
}
std::shared_ptr<eng::AudioClip> Clip(const std::string& path) { return path.empty() ? nullptr : eng::Audio::Load(path); }
}  // namespace

void RegisterMatchComponents(eng::ComponentRegistry& r) {
  GameControllerNormalMode::Reflect(r);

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
}

}  // namespace outbreak
