#include "game/run/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <chrono>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/combat/WeaponBehavior.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/run/AutoPlayer.h"
#include "game/run/FrontEndPilot.h"
#include "game/run/NamedControls.h"
#include "game/startup/GameManager.h"
#include "game/startup/Language.h"
#include "game/core/Localization.h"
#include "game/ui/settings/Setting.h"

namespace outbreak {

namespace {

// Remembers every scene the run activates, in order, for the report.
class SceneRecorder : public eng::EngineSystem {
 public:
  explicit SceneRecorder(std::vector<std::string>* out) : out_(out) {}
  void OnSceneActivated(eng::World&, const std::string& name) override { out_->push_back(name); }

 private:
  std::vector<std::string>* out_;
};

ArchiveSnapshot Snapshot() {
  ArchiveData& a = ArchiveData::GetInstance();
  return {a.GetPlayerMoney(), a.GetPlayerTickets()};
}

}  // namespace

// Half an hour of play at 60 frames a second.
constexpr long kMatchFrameBound = 30L * 60 * 60;
// Ten seconds of menus.
constexpr long kMenuFrameBound = 10L * 60;
constexpr const char* kFirstScene = "Launch";

bool GameApp::MatchOver() const {
  GameControllerNormalMode* c = GameControllerNormalMode::instance.get();
  return c && c->endSequenceDone();
}

void GameApp::NoteMatch(const std::string& scene) {
  GameControllerNormalMode* c = GameControllerNormalMode::instance.get();
  if (!c) return;
  MatchSummary m;
  m.scene = scene;
  m.state = GameStatuName(c->CurState());
  m.spawned = c->enemyGenerated;
  if (GameManager* g = GameManager::Instance.get()) {
    m.kills = g->killEnemyNum;
    m.headshots = g->headShotNum;
  }
  for (WeaponBehavior* w : c->world()->FindObjectsOfType<WeaponBehavior>(true)) m.ammoSpent += w->roundsSpent;
  m.level = c->GetCurrentLevel();
  m.healthBonus = c->enemyHealthAdd;
  for (const auto& [name, hp] : c->spawnedHealth) m.zombieHealth.emplace_back(name, hp);
  report_.match = m;
}

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::OpenStore() {
  std::string dir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) eng::Log::Error("Can't create the data folder '" + dir + "': " + ec.message());
  storePath_ = (std::filesystem::path(dir) / "archive.db").string();
  auto store = eng::KeyValueStore::Open(storePath_);
  bool persistent = !store->inMemory();
  eng::Prefs::Install(std::move(store));
  return persistent;
}

std::string GameApp::StateSummary() {
  ArchiveData& a = ArchiveData::GetInstance();
  std::string progress;
  for (int i = 0; i < 5; ++i) progress += (i ? "," : "") + std::to_string(a.GetMapLevel("NormalMap" + std::to_string(i)));
  return eng::Str("Outbreak: coins ", a.GetPlayerMoney(), ", tickets ", a.GetPlayerTickets(), ", grenades ",
                  a.GetGrenadeNum(), ", medkits ", a.GetHealthNum(), ", weapon ", a.GetFirstWeaponIndex(),
                  ", character ", a.GetFirstCharacterIndex(), ", zombie levels cleared [", progress, "]",
                  ", team wins ", a.GetMapLevel("TeamMode"), ", kills ", a.GetKillNum(), ", headshots ",
                  a.GetHeadshotNum(), ", save version ", a.GetLocalSavedVersion());
}

int GameApp::Run() {
  eng::Log::ResetCounts();
  if (options_.seed) eng::Random::InitState(*options_.seed);
  // --lang wins over the environment's locale.
  SetCommandLineLanguage(options_.lang);
  // Matches started without the first scene still speak the player's language.
  Localization::SetLanguage(ChooseLanguage(SystemLanguageName()).tableLanguage);
  bool persistent = OpenStore();
  report_.archiveBefore = Snapshot();

  std::unique_ptr<eng::Window> window;
  if (!options_.headless) {
    eng::WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    // Fullscreen from the command line or as the player left it in the settings.
    wo.fullscreen = options_.fullscreen || eng::Prefs::GetInt(Setting::kFullscreenKey, 0) == 1;
    std::string error;
    window = eng::Window::Create(wo, &error);
    if (!window) {
      std::fprintf(stderr, "outbreak: %s; to run without a display use: outbreak --headless\n", error.c_str());
      return 1;
    }
  } else {
    eng::Screen::SetSize(options_.width, options_.height);
  }

  int code = RunWorld(window.get());
  // The world (and its renderer) is gone by now; the window may close.
  window.reset();
  if (code != 0) return code;

  std::printf("%s%s\n", StateSummary().c_str(), persistent ? "" : " (not saved: the store is in memory)");
  eng::Prefs::Save();
  report_.archiveAfter = Snapshot();
  report_.errors = eng::Log::ErrorCount();
  if (!options_.reportFile.empty() && !report_.WriteTo(options_.reportFile)) return 1;
  return 0;
}

int GameApp::RunWorld(eng::Window* window) {
  const bool headless = window == nullptr;
  eng::WorldOptions wo;
  wo.simulatedRealtime = headless || options_.fixedDt > 0;
  eng::World world(wo);
  world.AddOwnedSystem(std::make_unique<SceneRecorder>(&report_.scenes));
  EngineServices services;
  std::string error;
  if (!InstallServices(world, window, services, &error, (std::filesystem::path(storePath_).parent_path() / "navcache").string())) {
    std::fprintf(stderr, "outbreak: %s; to run without a display use: outbreak --headless\n", error.c_str());
    return 1;
  }

  std::string scene = options_.scene;
  int level = options_.level;
  bool isMatch = false;
  // Without a named scene the game starts as a player's would: the first scene,
  // its splash, then the menu.
  const bool fromStart = scene.empty();
  if (fromStart) scene = kFirstScene;
  if (!services.scenes->IsRegistered(scene)) {
    std::string names;
    for (const auto& n : services.scenes->sceneNames()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "outbreak: unknown scene '%s' (scenes: %s)\n", scene.c_str(), names.c_str());
    return 2;
  }
  if (!fromStart) isMatch = SelectMatchForScene(scene, level);
  services.scenes->LoadScene(scene);
  // The automatic player plays the menu loop too when it starts from the first scene.
  std::unique_ptr<FrontEndPilot> pilot;
  if (fromStart && options_.autoplay) pilot = std::make_unique<FrontEndPilot>();
  eng::Ref<GameControllerNormalMode> notedMatch;  // the match the report already holds

  long frames = options_.frames;
  // A headless match runs to its end, and so does the automatic menu loop; the
  // bound only stops a run nobody can finish. A headless start without either
  // shows the splash and the menu for ten seconds.
  if (frames < 0 && (headless || !options_.screenshotFile.empty())) {
    if (pilot) frames = kMatchFrameBound + kMenuFrameBound;
    else if (headless && isMatch) frames = kMatchFrameBound;
    else frames = kMenuFrameBound;
  }
  const float fixedDt = options_.fixedDt > 0 ? options_.fixedDt : (headless ? 1.f / 60.f : 0.f);
  auto last = std::chrono::steady_clock::now();
  eng::Ref<AutoPlayer> autoPlayer;
  // --press: each control once it is shown, a second after the last press.
  ControlPresser presser;
  size_t nextPress = 0;
  double lastPress = 0;
  for (long i = 0; frames < 0 || i < frames; ++i) {
    float dt = fixedDt;
    if (dt <= 0) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (i == 0) dt = 1.f / 60.f;
    }
    world.Step(dt);
    presser.Step();
    if (nextPress < options_.press.size() && world.clock().unscaledTime - lastPress >= 1.0 &&
        presser.Press(world, options_.press[nextPress])) {
      eng::Log::Info("Pressed " + options_.press[nextPress]);
      ++nextPress;
      lastPress = world.clock().unscaledTime;
    }
    // The automatic player takes the controls as soon as a scene has a player.
    if (options_.autoplay && !autoPlayer.get())
      if (AutoPlayer* a = AutoPlayer::AttachToPlayer(world)) autoPlayer = eng::Ref<AutoPlayer>(a);
    if (world.quitRequested() || (window && window->quitRequested())) break;
    if (pilot) {
      // The match is recorded once its results show; the loop goes on in the menu.
      if (MatchOver() && notedMatch.get() != GameControllerNormalMode::instance.get()) {
        NoteMatch(services.scenes->activeSceneName());
        notedMatch = GameControllerNormalMode::instance;
      }
      pilot->Step(world);
      if (pilot->finished()) break;
      continue;
    }
    // A headless match ends once its outcome is settled and the end sequence has run.
    if (headless && MatchOver()) break;
  }
  NoteMatch(services.scenes->activeSceneName());
  if (pilot) {
    FrontEndSummary f;
    f.outcome = pilot->phase() == FrontEndPilot::Phase::Done ? "done" : "failed";
    f.why = pilot->finished() ? pilot->why() : std::string("the run ended in the ") +
                                                    FrontEndPilot::PhaseName(pilot->phase());
    f.coinsBefore = pilot->coinsBefore();
    f.coinsShown = pilot->coinsShown();
    f.levelSelected = pilot->levelSelected();
    f.pressed = pilot->pressed();
    report_.frontEnd = f;
    if (f.outcome != "done") eng::Log::Error("Automatic player: the menu loop did not finish: " + f.why);
  }

  if (!options_.screenshotFile.empty() && !services.render->SaveScreenshot(options_.screenshotFile)) {
    eng::Log::Error("Couldn't save the screenshot to '" + options_.screenshotFile + "'");
  }
  report_.frames = world.clock().frameCount;
  report_.simulatedSeconds = world.clock().unscaledTime;
  return 0;
}

}  // namespace outbreak
