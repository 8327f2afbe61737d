// The cloud save and the leaderboard window:
// - a merge that adopts a full record (every field stored), on an in-memory
//   store and on an archive file as the game keeps it;
// - opening the leaderboard window on a board of 100 rows, from creating it
//   until the rows are filled and laid out (the games service answering at
//   once), cold (rows made) and warm (rows reused).
// Run with --benchmark_repetitions=10 for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/data/ArchiveData.h"
#include "game/data/GamePlayData.h"
#include "game/progression/LeaderBoard.h"
#include "game/services/games/GamesSetup.h"
#include "game/services/games/LocalGamesService.h"
#include "game/services/games/PlayGamesServicesManager.h"
#include "game/run/EngineBoot.h"

namespace {

namespace fs = std::filesystem;
using namespace outbreak;

constexpr float kDt = 1.f / 60.f;

std::string Record(int version) {
  return "{\"SavedDataVersion\":" + std::to_string(version) +
         ",\"Weapon\":\"21301000410000\",\"Character\":11010110,\"PlayerMoney\":125400,"
         "\"PlayerMapLevel\":\"20,14,6,0,0\",\"TeamMapLevel\":37,\"HeadshotNum\":1840,\"KillNum\":9310,\"Grenade\":3,"
         "\"Health\":2,\"WatchVideoTimes\":26,\"DisplayName\":\"Hawk \\\"the Blade\\\"\",\"HeadIndex\":4,"
         "\"Tickets\":19}";
}

fs::path Scratch(const char* what) {
  fs::path p = fs::temp_directory_path() / ("outbreak_cloud_bench_" + std::to_string(::getpid()) + "_" + what);
  fs::remove_all(p);
  return p;
}

void BM_MergeFullRecord(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  const bool onFile = state.range(0) == 1;
  const fs::path dir = Scratch("merge");
  eng::Prefs::Install(onFile ? eng::KeyValueStore::Open((dir / "archive.db").string())
                             : eng::KeyValueStore::OpenInMemory());
  GamePlayData::MarkCloudSlotRead();
  ArchiveData& archive = ArchiveData::GetInstance();
  int version = 1;
  for (auto _ : state) {
    state.PauseTiming();
    archive.SetLocalSavedVersion(version);
    const std::string text = Record(version + 1);
    version += 2;
    state.ResumeTiming();
    if (GamePlayData::DealCloudData(text) != CloudMergeResult::Adopted) {
      state.SkipWithError("the record was not adopted");
      break;
    }
  }
  eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  fs::remove_all(dir);
}
BENCHMARK(BM_MergeFullRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A signed-in world with the UI and a board of 99 other players plus the account.
struct BoardWorld {
  fs::path cloud = Scratch("board");
  eng::World w;
  std::shared_ptr<LocalGamesService> service;
  PlayGamesServicesManager* manager = nullptr;
  eng::GameObject* canvas = nullptr;

  BoardWorld() {
    eng::Log::SetPrintLevel(eng::LogLevel::Warning);
    eng::Screen::SetSize(1280, 720);
    eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
    RegisterAllComponents();
    eng::Content::SetRoot("");
    eng::InstallUi(w);
    w.AddOwnedSystem(std::make_unique<eng::TweenSystem>());
    LocalGamesSettings s;
    s.answerDelay = 0;
    s.otherPlayers = 99;
    s.userName = "Hawk";
    service = std::make_shared<LocalGamesService>(cloud.string(), s);
    manager = InstallGamesService(w, cloud.string(), service);
    w.BeginConstruction();
    canvas = w.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    w.EndConstruction();
    manager->SignInAndLoad(true);
    for (int i = 0; i < 60 && (manager->cloudReads() == 0 || manager->committing()); ++i) w.Step(kDt);
    ArchiveData::GetInstance().SetHeadshotNum(40);
  }
  ~BoardWorld() { fs::remove_all(cloud); }
  // Opens the window and steps until its rows are filled, then lays them out once more.
  LeaderBoard* Open(const eng::TemplatePtr& tpl) {
    eng::GameObject* obj = eng::Resources::Instantiate(w, tpl, canvas);
    LeaderBoard* board = obj ? obj->GetComponent<LeaderBoard>() : nullptr;
    if (!board) return nullptr;
    board->OnWindowEnable();
    for (int i = 0; i < 30 && board->shownRows() < 100; ++i) w.Step(kDt);
    w.Step(kDt);
    return board->shownRows() == 100 ? board : nullptr;
  }
};

void BM_OpenBoardOf100Rows(benchmark::State& state) {
  BoardWorld b;
  auto tpl = eng::Resources::LoadTemplate("UIInterface/LeaderBoard");
  for (auto _ : state) {
    LeaderBoard* board = b.Open(tpl);
    state.PauseTiming();
    if (!board) {
      state.SkipWithError("the board did not fill 100 rows");
      break;
    }
    b.w.Destroy(board->gameObject());
    b.w.Step(kDt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenBoardOf100Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window kept (as the game keeps it): switching tabs redraws the 100 rows it made before.
void BM_RedrawBoardOf100Rows(benchmark::State& state) {
  BoardWorld b;
  LeaderBoard* board = b.Open(eng::Resources::LoadTemplate("UIInterface/LeaderBoard"));
  if (!board) {
    state.SkipWithError("the board did not fill 100 rows");
    return;
  }
  board->OnClickKillBtn();
  b.w.Step(kDt);
  bool kill = false;
  for (auto _ : state) {
    kill ? board->OnClickKillBtn() : board->OnClickHeadShotBtn();
    kill = !kill;
    b.w.Step(kDt);
  }
}
BENCHMARK(BM_RedrawBoardOf100Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {
// A frame of the open window with nothing changing: what the board costs every frame.
void BM_FrameWithBoardOf100Rows(benchmark::State& state) {
  BoardWorld b;
  LeaderBoard* board = b.Open(eng::Resources::LoadTemplate("UIInterface/LeaderBoard"));
  if (!board) {
    state.SkipWithError("the board did not fill 100 rows");
    return;
  }
  for (auto _ : state) b.w.Step(kDt);
}
BENCHMARK(BM_FrameWithBoardOf100Rows)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
