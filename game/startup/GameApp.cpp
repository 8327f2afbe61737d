/*
 * Plays the game without a window, frame by frame at a fixed step, and reports how it went. The
 * store is installed before the first snapshot is taken; then a world local to the run is stepped
 * until the frames are used up or a quit is requested. The report sets coins and tickets before
 * the run against those after it, with the scenes entered and the errors counted.
 */
#include "game/startup/GameApp.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/ArchiveData.h"

namespace outbreak {

namespace {

// Remembers every scene the run activates, in order, for the report.
class SceneRecorder : public eng::EngineSystem {
 public:
  // The list belongs to the report, which outlives the world that owns this recorder.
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

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::OpenStore() {
  std::string dir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) eng::Log::Error("Can't create the data folder '" + dir + "': " + ec.message());
  storePath_ = (std::filesystem::path(dir) / "archive.db").string();
  auto store = eng::KeyValueStore::Open(storePath_);
  // Asked before the store is moved away; afterwards this pointer can't be relied on.
  bool persistent = !store->inMemory();
  eng::Prefs::Install(std::move(store));
  return persistent;
}

std::string GameApp::StateSummary() {
  ArchiveData& a = ArchiveData::GetInstance();
  std::string progress;
  // Five levels joined by commas, with none before the first: 3 on the first map and 0 elsewhere
  // gives "3,0,0,0,0".
  for (int i = 0; i < 5; ++i) progress += (i ? "," : "") + std::to_string(a.GetMapLevel("NormalMap" + std::to_string(i)));
  return eng::Str("Outbreak: coins ", a.GetPlayerMoney(), ", tickets ", a.GetPlayerTickets(), ", grenades ",
                  a.GetGrenadeNum(), ", medkits ", a.GetHealthNum(), ", weapon ", a.GetFirstWeaponIndex(),
                  ", character ", a.GetFirstCharacterIndex(), ", zombie levels cleared [", progress, "]",
                  ", team wins ", a.GetMapLevel("TeamMode"), ", kills ", a.GetKillNum(), ", headshots ",
                  a.GetHeadshotNum(), ", save version ", a.GetLocalSavedVersion());
}

int GameApp::Run() {
  // Cleared before the store is opened, so trouble with the data folder counts among this run's
  // errors.
  eng::Log::ResetCounts();
  if (options_.seed) eng::Random::InitState(*options_.seed);
  bool persistent = OpenStore();
  report_.archiveBefore = Snapshot();

  const float dt = options_.fixedDt > 0 ? options_.fixedDt : 1.f / 60.f;
  eng::WorldOptions wo;
  wo.simulatedRealtime = true;
  eng::World world(wo);
  world.AddOwnedSystem(std::make_unique<SceneRecorder>(&report_.scenes));

  // A negative count means one frame; 0 runs none.
  const long frames = options_.frames >= 0 ? options_.frames : 1;
  for (long i = 0; i < frames && !world.quitRequested(); ++i) world.Step(dt);

  std::printf("%s%s\n", StateSummary().c_str(), persistent ? "" : " (not saved: the store is in memory)");
  eng::Prefs::Save();

  report_.frames = world.clock().frameCount;
  report_.simulatedSeconds = world.clock().unscaledTime;
  report_.archiveAfter = Snapshot();
  report_.errors = eng::Log::ErrorCount();
  // The progress is saved by now, so a report that can't be written costs only the exit code.
  // Logged errors alone still return 0.
  if (!options_.reportFile.empty() && !report_.WriteTo(options_.reportFile)) return 1;
  return 0;
}

}  // namespace outbreak
