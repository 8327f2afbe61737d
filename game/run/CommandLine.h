#pragma once
// The outbreak command line.
#include <optional>
#include <string>
#include <vector>

namespace outbreak {

struct LaunchOptions {
  bool headless = false;
  std::string dataDir;   // empty: the default data folder
  std::string cloudDir;  // empty: beside the data folder
  std::optional<unsigned> seed;
  float fixedDt = 0.f;  // 0: real frame times (windowed) / 1/60 s (headless)
  long frames = -1;     // upper bound on frames; -1: no bound
  std::string reportFile;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string scene;  // start here instead of the first scene
  std::string screenshotFile;
  std::string shotsDir;  // a PNG every shotEvery frames into this folder
  int shotEvery = 30;
  int level = -1;  // zombie level to play when starting a match scene directly
  bool autoplay = false;
  std::string mode;  // bot arenas: "team" or "solo" (empty: team)
  std::string lang;
  // Controls to press by name, in order, each once it is shown (--press).
  std::vector<std::string> press;
  // Text typed once the presses are done, into what has the focus (--type).
  std::string typeText;
  // A control to hold down from the moment it is shown (--hold).
  std::string hold;
  // Recorded runs: write one, play one back, or play one as fast as it draws.
  std::string recordFile;
  std::string replayFile;
  bool timedemo = false;    // plays replayFile, or the shipped demo when empty
  bool stats = false;       // the frame-time overlay from the start
  float renderScale = 1.f;  // 3D view resolution relative to the window
  bool help = false;
  bool version = false;
  // Console detail: -1 errors only (-q), 0 normal, 1 everything (-v).
  int verbosity = 0;
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  // set when the command line is wrong
  bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/outbreak, else ~/.local/share/outbreak, else ./outbreak-data.
std::string DefaultDataDir();

}  // namespace outbreak
