// outbreak: the game. See `outbreak --help`.
#include <cstdio>
#include <string>
#include <vector>

#include "game/run/CommandLine.h"
#include "game/run/GameApp.h"
#include "engine/platform/Version.h"

// Turns the arguments after the program name into options and hands them to GameApp, whose Run
// result becomes the exit code. A parse error (usage on stderr, exit 2), help or version ends the
// program before a GameApp exists.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  outbreak::ParseResult parsed = outbreak::ParseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "outbreak: %s\n%s", parsed.error.c_str(), outbreak::UsageText().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", outbreak::UsageText().c_str());
    return 0;
  }
  if (parsed.options.version) {
    std::printf("outbreak %s\n", eng::GameVersion());
    return 0;
  }
  outbreak::GameApp app(parsed.options);
  return app.Run();
}
