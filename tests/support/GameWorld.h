#pragma once
// The headless game as a run boots it, for the game's tests: the store in
// memory, the content root, every component type, the engine services in the
// game's order (input and UI, physics, navigation, animation, tweens, audio,
// the null renderer, scenes, advertising), a fixed time step, a seeded random
// source, English texts and a wall clock the test sets. Queries a test
// publishes go on world(); events go over the game's one bus.
//
//   class MyTest : public testsupport::GameWorldTest {};
//   TEST_F(MyTest, ...) { GameObject* g = world().CreateObject("X"); Run(1.f); }
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "game/core/DateTime.h"
#include "game/run/EngineBoot.h"
#include "tests/support/GameHooks.h"

namespace testsupport {

struct GameWorldOptions {
  float fixedDt = 1.f / 60.f;
  uint32_t seed = 7;
  std::string contentRoot;  // "" for the game's own content
  // The wall clock's moment (DateTime::Now and the same-day checks).
  outbreak::DateTime now{2026, 6, 1, 9, 30, 0};
  // False: the ad service the boot installs is taken away again, for tests of
  // a world without one (rewarded videos then fall back to the stand-in).
  bool advertising = true;
  // False: the store already installed is kept (a new run's world on the
  // same save), instead of a fresh one in memory.
  bool freshStore = true;
  // Not empty: the save is this file (a fresh store opened on it), for tests
  // of a game started again on the same save.
  std::string storePath;
  // A real window for tests that take pictures; null runs headless.
  eng::Window* window = nullptr;
  // False: the audio system the boot installs is taken out of the frame, for
  // tests of a world without one (sounds then keep game time).
  bool audio = true;
};

class GameWorld {
 public:
  explicit GameWorld(GameWorldOptions options = {});
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  eng::World& world() { return *world_; }
  outbreak::EngineServices& services() { return services_; }
  outbreak::DateTime& now() { return now_; }
  // The wall clock published on world(); a fixture may point it at its own moment.
  FakeClock& clock() { return *clock_; }

  void Step(int frames = 1);
  void Run(float seconds);

 private:
  GameWorldOptions options_;
  outbreak::DateTime now_;
  std::unique_ptr<eng::World> world_;
  outbreak::EngineServices services_;
  std::unique_ptr<FakeClock> clock_;
};

// A game world a fixture makes (and remakes) in its own time; reads like a
// pointer to its World, and reset() ends it.
struct GameWorldSlot {
  std::unique_ptr<GameWorld> game;
  void Make(GameWorldOptions options) {
    game.reset();
    game = std::make_unique<GameWorld>(std::move(options));
  }
  eng::World* operator->() const { return &game->world(); }
  eng::World& operator*() const { return game->world(); }
  eng::World* get() const { return game ? &game->world() : nullptr; }
  void reset() { game.reset(); }
};

class GameWorldTest : public ::testing::Test {
 protected:
  explicit GameWorldTest(GameWorldOptions options = {}) : game(std::move(options)) {}
  eng::World& world() { return game.world(); }
  void Step(int frames = 1) { game.Step(frames); }
  void Run(float seconds) { game.Run(seconds); }
  GameWorld game;
};

}  // namespace testsupport
