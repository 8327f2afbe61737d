#pragma once
// One run of the game: opens the saved game, builds the world with its
// systems, runs frames until the run ends, and writes the report.
#include <memory>
#include <string>

#include "game/run/CommandLine.h"
#include "game/run/RunReport.h"

namespace eng {
class Window;
}

namespace outbreak {

class ReplaySession;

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
  // The zombie level of the scene has settled and run its end sequence.
  bool MatchOver() const;
  // Records the running match, if any, in the report.
  void NoteMatch(const std::string& scene);
  LaunchOptions options_;
  std::string storePath_;
  RunReport report_;
  std::unique_ptr<ReplaySession> replay_;  // --record, --replay, --timedemo
};

}  // namespace outbreak
