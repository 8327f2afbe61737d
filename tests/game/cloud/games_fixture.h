#pragma once
// The headless game world (on the store of the device in use) with the
// games-service manager on the local stand-in,
// keeping its account in a scratch cloud folder, and "devices": archive
// files in their own data folders, switched as a player would switch phones.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "cloud_fixture.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/services/games/GamesSetup.h"
#include "game/services/games/LocalGamesService.h"
#include "game/services/games/PlayGamesServicesManager.h"
#include "tests/support/GameWorld.h"

namespace cloud_test {

namespace fs = std::filesystem;

inline constexpr float kDt = 1.f / 60.f;

inline LocalGamesSettings FastSettings() {
  LocalGamesSettings s;
  s.answerDelay = 0.1f;
  s.otherPlayers = 20;
  s.userName = "CloudHawk";
  return s;
}

class GamesWorld {
 public:
  explicit GamesWorld(const fs::path& cloudDir, LocalGamesSettings s = FastSettings()) : game(OnThisDevice()) {
    service = std::make_shared<LocalGamesService>(cloudDir.string(), std::move(s));
    manager = InstallGamesService(w, cloudDir.string(), service);
  }
  void Frame() { w.Step(kDt); }
  void RunFor(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) Frame();
  }
  // Steps until pred holds (false: not within `limit` seconds).
  bool RunUntil(const std::function<bool()>& pred, float limit = 10.f) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  // Signs in and reads the slot, as the menu does on its first start.
  bool SignInAndRead() {
    const int reads = manager->cloudReads();
    manager->SignInAndLoad(true);
    return RunUntil([&] { return manager->cloudReads() > reads && !manager->committing(); });
  }

  static testsupport::GameWorldOptions OnThisDevice() {
    testsupport::GameWorldOptions o;
    o.freshStore = false;
    return o;
  }
  testsupport::GameWorld game;
  eng::World& w = game.world();
  std::shared_ptr<LocalGamesService> service;
  PlayGamesServicesManager* manager = nullptr;
};

class GamesTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    root = fs::temp_directory_path() / ("outbreak_cloud_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    CloudTest::TearDown();
    fs::remove_all(root);
  }
  // Puts this device's archive in place (closing the one before).
  void UseDevice(const std::string& name) {
    Prefs::Install(eng::KeyValueStore::Open((root / name / "archive.db").string()));
  }
  fs::path cloud() const { return root / "cloud"; }
  fs::path root;
};

}  // namespace cloud_test
