#include "game/match/MatchComponents.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/match/GameControllerNormalMode.h"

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
}

}  // namespace outbreak
