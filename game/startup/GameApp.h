#pragma once
// One run of the game: opens the saved game, builds the world with its
// systems, runs frames until the run ends, and writes the report.
#include <memory>
#include <string>

#include "game/startup/CommandLine.h"
#include "game/startup/RunReport.h"

namespace eng {
class Window;
}

namespace outbreak {

class GameApp {
 public:
  explicit GameApp(LaunchOptions options);
  ~GameApp();

  // Returns the process exit code.
  int Run();

  // One line describing the saved game, printed by a headless run.
  static std::string StateSummary();

 private:
  bool OpenStore();
  int RunWorld(eng::Window* window);
  LaunchOptions options_;
  std::string storePath_;
  RunReport report_;
};

}  // namespace outbreak
