/*
 * Builds and tears down a headless game for one test. The constructor first puts process-wide
 * state (store, content root, caches, random seed, screen, language, match session) into a known
 * condition, then creates the world and installs the services on it. Options then strip out
 * advertising or audio, and the fake clock is attached last. Time moves only through Step, on
 * which Run is built.
 */
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Localization.h"
#include "game/data/GameConst.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/MatchSession.h"

namespace testsupport {

GameWorld::GameWorld(GameWorldOptions options) : options_(std::move(options)), now_(options_.now) {
  // A storePath wins over freshStore; with an empty path and freshStore false, the installed store
  // stays.
  if (!options_.storePath.empty())
    eng::Prefs::Install(eng::KeyValueStore::Open(options_.storePath));
  else if (options_.freshStore)
    eng::Prefs::Install(eng::KeyValueStore::OpenInMemory());
  eng::Content::SetRoot(options_.contentRoot);
  eng::Resources::ClearCache();
  eng::Random::InitState(options_.seed);
  eng::Screen::SetSize(1280, 720);
  eng::Input::SetSimulateTouchWithMouse(false);
  outbreak::Localization::Reset();
  outbreak::Localization::SetLanguage("English");
  outbreak::MatchSession::Instance() = outbreak::MatchSession{};
  outbreak::GameConst::GetInstance().isTeamMode = false;
  world_ = std::make_unique<eng::World>(eng::WorldOptions{options_.fixedDt, true});
  std::string error;
  // EXPECT_TRUE records a failure but does not stop the constructor, so the lines below still run.
  EXPECT_TRUE(outbreak::InstallServices(*world_, options_.window, services_, &error)) << error;
  if (!options_.advertising)
    if (outbreak::GoogleMobileAdsDemoScript* ads = outbreak::GoogleMobileAdsDemoScript::Instance.get())
      world_->DestroyImmediate(ads->gameObject());
  if (!options_.audio && services_.audio) {
    world_->RemoveSystem(services_.audio);
    // Cleared so that services() no longer hands out the removed system.
    services_.audio = nullptr;
  }
  clock_ = std::make_unique<FakeClock>(world_.get());
  // Reads now_ at each call, so a test's later change through now() takes effect.
  clock_->now = [this] { return now_; };
}

GameWorld::~GameWorld() {
  // The clock was built on a raw pointer to the world, so it goes first.
  clock_.reset();
  world_.reset();
  eng::Content::SetRoot("");
  eng::Resources::ClearCache();
  outbreak::Localization::Reset();
}

void GameWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->Step(options_.fixedDt);
}

// Rounds to the nearest whole frame: at 1/60 s, 0.02 s is 1.2 frames and runs 1, while 0.005 s
// runs none.
void GameWorld::Run(float seconds) { Step(static_cast<int>(seconds / options_.fixedDt + 0.5f)); }

}  // namespace testsupport
