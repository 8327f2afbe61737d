#include "game/run/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <chrono>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/run/EngineBoot.h"
#include "game/startup/MatchSelection.h"
#include "engine/log/Log.h"
#include "engine/log/LogFile.h"
#include "engine/input/KeyBindings.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/FullscreenToggle.h"
#include "engine/time/FrameCap.h"
#include "engine/resources/Content.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"
#include "game/data/GameConfig.h"
#include "game/combat/WeaponBehavior.h"
#include "game/match/GameController.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/data/GameConst.h"
#include "game/run/AutoPlayer.h"
#include "game/run/FrontEndPilot.h"
#include "game/run/NamedControls.h"
#include "game/services/games/GamesSetup.h"
#include "game/services/games/PlayGamesServicesManager.h"
#include "game/startup/GameManager.h"
#include "game/startup/Language.h"
#include "game/startup/SceneArt.h"
#include "game/run/Replay.h"
#include "game/run/StatsOverlay.h"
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
  if (GameController* b = GameController::instance.get()) return b->endSequenceDone();
  GameControllerNormalMode* c = GameControllerNormalMode::instance.get();
  return c && c->endSequenceDone();
}

namespace {
MatchSummary BotMatchSummary(GameController& c, const std::string& scene) {
  MatchSummary m;
  m.scene = scene;
  m.state = GameStatuName(c.CurState());
  m.kind = c.IsTeamMode ? "team" : "solo";
  m.level = c.levelAtStart();
  m.healthBonus = c.enemyHealthAdd;
  m.team1Kills = c.team1Kills;
  m.team2Kills = c.team2Kills;
  m.suicides = c.suicides();
  m.spawned = static_cast<int>(c.all_players.size()) - 1;
  if (!c.all_players.empty()) {
    m.playerKills = c.all_players[0].kills;
    m.deaths = c.all_players[0].deaths;
  }
  m.rank = c.PlayerRank();
  for (const PlayerData& p : c.all_players) {
    MatchSummary::Participant q;
    q.id = p.id;
    q.name = p.name;
    q.kills = p.kills;
    q.deaths = p.deaths;
    const GameController::BotStats s = c.StatsOf(p.id);
    q.shots = s.shots;
    q.hits = s.hits;
    q.moved = s.moved;
    m.participants.push_back(q);
  }
  if (GameManager* g = GameManager::Instance.get()) {
    m.kills = g->killEnemyNum;
    m.headshots = g->headShotNum;
  }
  for (WeaponBehavior* w : c.world()->FindObjectsOfType<WeaponBehavior>(true)) m.ammoSpent += w->roundsSpent;
  return m;
}
}  // namespace

void GameApp::NoteMatch(const std::string& scene) {
  if (GameController* b = GameController::instance.get()) {
    report_.match = BotMatchSummary(*b, scene);
    return;
  }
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
  // The log of this run (the last few kept) and the crash trail go beside the save.
  std::string logFile = eng::StartLogFile(dir);
  eng::CrashHandler::Install(logFile);
  eng::Log::Debug(eng::Str("Content from ", eng::Content::Root(), "; log file ", logFile.empty() ? "none" : logFile));
  storePath_ = (std::filesystem::path(dir) / "archive.db").string();
  auto store = eng::KeyValueStore::Open(storePath_);
  bool persistent = !store->inMemory();
  eng::Prefs::Install(std::move(store));
  return persistent;
}

std::string GameApp::StateSummary() {
  ArchiveData& a = ArchiveData::GetInstance();
  std::string progress;
  for (int i = 0; i < 5; ++i)
    progress += (i ? "," : "") + std::to_string(a.GetMapLevel("NormalMap" + std::to_string(i)));
  return eng::Str("Outbreak: coins ", a.GetPlayerMoney(), ", tickets ", a.GetPlayerTickets(), ", grenades ",
                  a.GetGrenadeNum(), ", medkits ", a.GetHealthNum(), ", weapon ", a.GetFirstWeaponIndex(),
                  ", character ", a.GetFirstCharacterIndex(), ", zombie levels cleared [", progress, "]",
                  ", team wins ", a.GetMapLevel("TeamMode"), ", kills ", a.GetKillNum(), ", headshots ",
                  a.GetHeadshotNum(), ", save version ", a.GetLocalSavedVersion());
}

int GameApp::Run() {
  eng::Log::ResetCounts();
  if (options_.verbosity != 0)
    eng::Log::LockPrintLevel(options_.verbosity > 0 ? eng::LogLevel::Debug : eng::LogLevel::Error);
  // No content, no game: say every place looked before anything else fails on it.
  eng::ContentSearch content = eng::Content::Locate();
  if (!content.found()) {
    std::fprintf(stderr, "outbreak: %s\n", content.NotFoundMessage().c_str());
    return 1;
  }
  bool demoFailed = false;
  std::string demoError;
  replay_ = ReplaySession::Prepare(options_, &demoFailed, &demoError);
  if (demoFailed) {
    std::fprintf(stderr, "outbreak: %s\n", demoError.c_str());
    return 2;
  }
  if (options_.seed) eng::Random::InitState(*options_.seed);
  // --lang wins over the environment's locale.
  SetCommandLineLanguage(options_.lang);
  // Matches started without the first scene still speak the player's language.
  Localization::SetLanguage(ChooseLanguage(SystemLanguageName()).tableLanguage);
  bool persistent = false;
  if (replay_ && replay_->playsBack()) {
    replay_->InstallArchive();
  } else {
    persistent = OpenStore();
    if (replay_) replay_->InstallArchive();
  }
  eng::KeyBindings::Load();
  report_.archiveAtLaunch = report_.archiveBefore = Snapshot();

  std::unique_ptr<eng::Window> window;
  if (!options_.headless) {
    eng::WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen || eng::FullscreenToggle::StoredFullscreen();
    // A timedemo draws as fast as it can.
    if (replay_ && replay_->mode() == ReplaySession::Mode::Timedemo) wo.vsync = false;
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
  if (replay_ && !replay_->Finish(report_.ToJson())) return 1;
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
  // Fixed-step and recorded runs are silent: weapons fire on the audio clock,
  // which on a sound device runs on real time and would time the shots
  // differently on every run (and windowed differently from headless).
  std::string dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::string navCache = (std::filesystem::path(dataDir) / "navcache").string();
  const bool soundDevice = replay_ == nullptr && options_.fixedDt <= 0;
  if (!InstallServices(world, window, services, &error, navCache, soundDevice)) {
    std::fprintf(stderr, "outbreak: %s; to run without a display use: outbreak --headless\n", error.c_str());
    return 1;
  }
  // The games service (sign-in, boards, cloud save) outlives every scene.
  const std::string storeDir = storePath_.empty() ? dataDir : std::filesystem::path(storePath_).parent_path().string();
  const std::string cloudDir = options_.cloudDir.empty() ? DefaultCloudDir(storeDir) : options_.cloudDir;
  // A recorded or replayed run keeps to its own saved game: no cloud merges it.
  eng::Ref<PlayGamesServicesManager> games;
  if (!replay_) games = eng::Ref<PlayGamesServicesManager>(InstallGamesService(world, cloudDir));
  bool beforeSettled = false;

  if (replay_) replay_->Attach(window, services.input);
  world.AddOwnedSystem(std::make_unique<StatsOverlay>(services.render, options_.stats));
  // The menus' pictures of the maps, drawn once and kept with the saved game.
  world.AddOwnedSystem(
      std::make_unique<SceneArt>((std::filesystem::path(dataDir) / "cache" / "scene_art").string(), services.render));
  services.render->SetRenderScale(options_.renderScale);
  // Straight into the window unless pictures of the frames are asked for.
  services.render->SetKeepFrames(!options_.screenshotFile.empty() || !options_.shotsDir.empty());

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
  // A bot arena plays the kind of match asked for; the team match unless --mode solo.
  if (isMatch && GameConst::GetInstance().currentMapName.rfind("arena", 0) == 0)
    GameConst::GetInstance().isTeamMode = options_.mode != "solo";
  services.scenes->LoadScene(scene);
  // The automatic player plays the menu loop too when it starts from the first scene.
  std::unique_ptr<FrontEndPilot> pilot;
  if (fromStart && options_.autoplay) pilot = std::make_unique<FrontEndPilot>();
  eng::Ref<GameControllerNormalMode> notedMatch;  // the match the report already holds
  eng::Ref<GameController> notedBotMatch;

  long frames = options_.frames;
  // A headless match runs to its end, and so does the automatic menu loop; the
  // bound only stops a run nobody can finish. A headless start without either
  // shows the splash and the menu for ten seconds.
  if (frames < 0 && (headless || !options_.screenshotFile.empty() || !options_.shotsDir.empty())) {
    if (pilot)
      frames = kMatchFrameBound + kMenuFrameBound;
    else if (headless && isMatch)
      frames = kMatchFrameBound;
    else
      frames = kMenuFrameBound;
  }
  const float fixedDt = options_.fixedDt > 0 ? options_.fixedDt : (headless ? 1.f / 60.f : 0.f);
  auto last = std::chrono::steady_clock::now();
  // Real-time frames on a display that does not pace them are held to the cap.
  eng::FrameCap cap(window && fixedDt <= 0 && !window->vsyncActive() ? eng::FrameCap::StoredRate() : 0);
  if (cap.rate() > 0) eng::Log::Info(eng::Str("No vsync: frames capped at ", cap.rate(), " a second"));
  eng::Ref<AutoPlayer> autoPlayer;
  // --press: each control once it is shown, a second after the last press.
  ControlPresser presser;
  size_t nextPress = 0;
  bool held = false;
  double lastPress = 0;
  bool typed = false;
  for (long i = 0; frames < 0 || i < frames; ++i) {
    float dt = fixedDt;
    cap.WaitForNextFrame();
    if (dt <= 0) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (i == 0) dt = 1.f / 60.f;
    }
    if (replay_) replay_->BeforeFrame(i, services.input);
    auto frameStart = std::chrono::steady_clock::now();
    world.Step(dt);
    if (replay_)
      replay_->AfterFrame(i, world,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
    presser.Step();
    if (!options_.shotsDir.empty() && (i + 1) % options_.shotEvery == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame_%06ld.png", i + 1);
      if (!services.render->SaveScreenshot(options_.shotsDir + name))
        eng::Log::Error("Couldn't save a picture to '" + options_.shotsDir + "'");
    }
    // "Before" is the progress the run starts playing with: once the start-up
    // sign-in has read the cloud save (which may bring another device's), or
    // as the store was opened when a match comes first.
    if (!beforeSettled) {
      if (GameControllerNormalMode::instance.get()) {
        beforeSettled = true;
      } else if (games && games->cloudReads() > 0) {
        report_.archiveBefore = Snapshot();
        beforeSettled = true;
      }
    }
    if (nextPress < options_.press.size() && world.clock().unscaledTime - lastPress >= 1.0 &&
        presser.Press(world, options_.press[nextPress])) {
      eng::Log::Info("Pressed " + options_.press[nextPress]);
      ++nextPress;
      lastPress = world.clock().unscaledTime;
    }
    if (!typed && !options_.typeText.empty() && nextPress == options_.press.size() &&
        world.clock().unscaledTime - lastPress >= 1.0) {
      if (eng::InputSystem* input = eng::InputSystem::current()) {
        eng::InputEvent e;
        e.type = eng::InputEventType::TextInput;
        e.text = options_.typeText;
        input->Feed(e);
      }
      typed = true;
    }
    if (!options_.hold.empty() && !held && world.clock().unscaledTime >= 0.0 && presser.Hold(world, options_.hold)) {
      eng::Log::Info("Holding " + options_.hold);
      held = true;
    }
    // The automatic player takes the controls as soon as a scene has a player.
    if (options_.autoplay && !autoPlayer.get())
      if (AutoPlayer* a = AutoPlayer::AttachToPlayer(world)) autoPlayer = eng::Ref<AutoPlayer>(a);
    if (world.quitRequested() || (window && window->quitRequested())) break;
    if (pilot) {
      // The match is recorded once its results show; the loop goes on in the menu.
      const bool unnoted =
          (GameControllerNormalMode::instance && notedMatch.get() != GameControllerNormalMode::instance.get()) ||
          (GameController::instance && notedBotMatch.get() != GameController::instance.get());
      if (MatchOver() && unnoted) {
        NoteMatch(services.scenes->activeSceneName());
        notedMatch = GameControllerNormalMode::instance;
        notedBotMatch = GameController::instance;
      }
      pilot->Step(world);
      if (pilot->finished()) break;
      continue;
    }
    // A headless match ends once its outcome is settled and the end sequence
    // has run; a replay runs as many frames as were recorded.
    if (headless && MatchOver() && !(replay_ && replay_->playsBack())) break;
  }
  // A cloud save on its way lands before the run ends (as a phone finishes
  // it in the background); a slow or silent service is given ten seconds.
  if (games && !world.quitRequested()) {
    const float step = fixedDt > 0 ? fixedDt : 1.f / 60.f;
    for (int i = 0; games->committing() && i < static_cast<int>(10.f / step); ++i) world.Step(step);
    if (games->committing()) eng::Log::Warning("The cloud save was still on its way when the run ended.");
  }
  NoteMatch(services.scenes->activeSceneName());
  if (PlayGamesServicesManager* m = games.get()) {
    CloudSummary c;
    c.cloudDir = cloudDir;
    c.signedIn = m->Authenticated();
    c.reads = m->cloudReads();
    if (auto merge = m->lastMerge()) c.merge = CloudMergeResultName(*merge);
    c.savedVersion = ArchiveData::GetInstance().GetLocalSavedVersion();
    report_.cloud = c;
  }
  if (pilot) {
    FrontEndSummary f;
    f.outcome = pilot->phase() == FrontEndPilot::Phase::Done ? "done" : "failed";
    f.why = pilot->finished() ? pilot->why()
                              : std::string("the run ended in the ") + FrontEndPilot::PhaseName(pilot->phase());
    f.coinsBefore = pilot->coinsBefore();
    f.coinsShown = pilot->coinsShown();
    f.levelSelected = pilot->levelSelected();
    f.weaponBought = pilot->weaponBought();
    f.firstWeapon = ArchiveData::GetInstance().GetFirstWeaponIndex();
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
