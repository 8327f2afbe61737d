/*
 * Turns the program's arguments into LaunchOptions, or into an error text that names the offending
 * option. Plain switches are handled in the loop, and options with a value go through a table of
 * small handlers that parse, check the range and store. Rules that involve several options are
 * checked after the loop, when the order of the arguments no longer matters. Parsing stops at the
 * first bad argument.
 */
#include "game/run/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace outbreak {

namespace {

// Applied after the loop and quoted in the error text; the handler of --level itself accepts far
// more, because team maps may go higher.
constexpr long kLastZombieLevel = 19;

bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol reports overflow only through errno and doesn't reset it on success, so a value left
  // from an earlier call would look like a failure.
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole text must be consumed: "12" passes, while "12x" stops at the x and is refused. The
  // output is left untouched on failure.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  // strtof reads "inf" and "nan" without setting errno, so they are turned away here. That lets
  // the handlers' range checks work on ordinary numbers.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "Button_Map,Button_Play": object names of letters, digits and '_'.
bool ParseNames(const std::string& v, std::vector<std::string>& out) {
  out.clear();
  std::string cur;
  // Runs one step past the last character, so the end of the text closes a name just as a comma
  // does. "A,B" stores A at index 1 and B at index 3, and a trailing comma fails on the empty name
  // after it.
  for (size_t i = 0; i <= v.size(); ++i) {
    if (i == v.size() || v[i] == ',') {
      // "Window/Button" is allowed; an empty part or a space at either end is not.
      if (cur.empty() || cur.front() == '/' || cur.back() == '/' || cur.find("//") != std::string::npos ||
          cur.front() == ' ' || cur.back() == ' ')
        return false;
      out.push_back(cur);
      cur.clear();
    } else if (std::isalnum(static_cast<unsigned char>(v[i])) || v[i] == '_' || v[i] == '/' || v[i] == ' ') {
      cur += v[i];
    } else {
      return false;
    }
  }
  return !out.empty();
}

}  // namespace

std::string UsageText() {
  // Written by hand apart from the handlers below, so a new option, default or range has to be
  // changed in both places.
  return "usage: outbreak [options]\n"
         "  --headless          run without a window, audio device or real clock\n"
         "  --data-dir DIR      folder of the saved game (default $XDG_DATA_HOME/outbreak)\n"
         "  --cloud-dir DIR     folder of the local games service's account and cloud save\n"
         "                      (default: the data folder's name with -cloud, beside it)\n"
         "  --seed N            seed of the random numbers\n"
         "  --fixed-dt S        seconds per frame (default: real time; 1/60 when headless);\n"
         "                      a windowed run on fixed steps is silent, so it repeats exactly\n"
         "  --frames N          stop after at most N frames\n"
         "  --report FILE       write a JSON summary of the run when it ends\n"
         "  --width W --height H  window size (default 1280x720)\n"
         "  --fullscreen        fill the screen\n"
         "  --scene NAME        start in this scene\n"
         "  --level L           level to play when --scene names a match (0..19; a team map's\n"
         "                      level, stored as its progress, may be higher)\n"
         "  --mode team|solo    the kind of match on a bot arena (default team)\n"
         "  --screenshot FILE   save a PNG after the last frame and exit\n"
         "  --shots DIR         save a PNG every --shot-every frames (default 30) into DIR\n"
         "  --shot-every N      frames between two --shots pictures\n"
         "  --autoplay          let the built-in player play\n"
         "  --lang CODE         language (en, zh-Hans, zh-Hant, ja, pt)\n"
         "  --press A,B,...     press these on-screen controls by name (Window/Button inside a window), in order, a "
         "second apart\n"
         "  --type TEXT         type this a second after the last --press (a name field it focused)\n"
         "  -v, --verbose       print every log line, the audio library's too\n"
         "  -q, --quiet         print errors only (the log file keeps everything)\n"
         "  --version           print the version and exit\n"
         "  --hold NAME         hold this on-screen control down once it is shown\n"
         "  --record FILE       record the run (seed, inputs, saved game) to replay it exactly\n"
         "  --replay FILE       play a recorded run again (windowed or --headless)\n"
         "  --timedemo [FILE]   play a recorded run as fast as it draws and print its frame rate\n"
         "                      (without FILE: the shipped demo)\n"
         "  --stats             show the frame-time overlay (F3 toggles it)\n"
         "  --render-scale S    draw the 3D view at S times the window size (0.25 to 1)\n"
         "  --help              this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  // An alias into the result, captured by the handlers, so they fill it in directly. Several of
  // them store before they check, so after an error the options may hold a refused value and
  // shouldn't be used.
  LaunchOptions& o = r.options;
  using Handler = std::function<bool(const std::string&)>;
  // Flags that take a value.
  const std::map<std::string, Handler> valued = {
      {"--data-dir",
       [&](const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--cloud-dir",
       [&](const std::string& v) {
         o.cloudDir = v;
         return !v.empty();
       }},
      {"--seed",
       [&](const std::string& v) {
         long n;
         // The upper bound is the largest 32-bit unsigned number; anything above it would lose its
         // high bits in the cast.
         if (!ParseLong(v, n) || n < 0 || n > 4294967295L) return false;
         o.seed = static_cast<unsigned>(n);
         return true;
       }},
      {"--fixed-dt", [&](const std::string& v) { return ParseFloat(v, o.fixedDt) && o.fixedDt > 0 && o.fixedDt <= 1; }},
      {"--frames", [&](const std::string& v) { return ParseLong(v, o.frames) && o.frames >= 0; }},
      {"--report",
       [&](const std::string& v) {
         o.reportFile = v;
         return !v.empty();
       }},
      {"--width",
       [&](const std::string& v) {
         long n;
         // Checking the range on the long first means the cast to int can't change the value.
         if (!ParseLong(v, n) || n < 160 || n > 16384) return false;
         o.width = static_cast<int>(n);
         return true;
       }},
      {"--height",
       [&](const std::string& v) {
         long n;
         if (!ParseLong(v, n) || n < 120 || n > 16384) return false;
         o.height = static_cast<int>(n);
         return true;
       }},
      {"--scene",
       [&](const std::string& v) {
         o.scene = v;
         return !v.empty();
       }},
      {"--level",
       [&](const std::string& v) {
         long n;
         // Only a coarse limit, since the scene may not have been read yet. The limit for zombie
         // levels is applied after the loop.
         if (!ParseLong(v, n) || n < 0 || n > 100000) return false;
         o.level = static_cast<int>(n);
         return true;
       }},
      {"--screenshot",
       [&](const std::string& v) {
         o.screenshotFile = v;
         return !v.empty();
       }},
      {"--shots",
       [&](const std::string& v) {
         o.shotsDir = v;
         return !v.empty();
       }},
      {"--shot-every",
       [&](const std::string& v) {
         long n;
         if (!ParseLong(v, n) || n < 1 || n > 100000) return false;
         o.shotEvery = static_cast<int>(n);
         return true;
       }},
      {"--lang",
       [&](const std::string& v) {
         o.lang = v;
         return !v.empty();
       }},
      {"--press", [&](const std::string& v) { return ParseNames(v, o.press); }},
      {"--type",
       [&](const std::string& v) {
         o.typeText = v;
         // The length is counted in bytes, so text outside ASCII reaches the limit with fewer
         // characters.
         return !v.empty() && v.size() <= 256;
       }},
      {"--hold",
       [&](const std::string& v) {
         std::vector<std::string> one;
         // Uses the same name rules as --press but takes exactly one: "Button_Fire" passes and
         // "A,B" is refused.
         if (!ParseNames(v, one) || one.size() != 1) return false;
         o.hold = one[0];
         return true;
       }},
      {"--mode",
       [&](const std::string& v) {
         o.mode = v;
         // Only these two exact spellings pass; a value such as "Team" is reported as bad.
         return v == "team" || v == "solo";
       }},
      {"--record",
       [&](const std::string& v) {
         o.recordFile = v;
         return !v.empty();
       }},
      {"--replay",
       [&](const std::string& v) {
         o.replayFile = v;
         return !v.empty();
       }},
      {"--render-scale",
       [&](const std::string& v) {
         return ParseFloat(v, o.renderScale) && o.renderScale >= 0.25f && o.renderScale <= 1;
       }},
  };
  // Index 0 is treated as an option, so the caller must leave the program's name out. A repeated
  // option overwrites the earlier value. --help and --version only set flags, so the words after
  // them are still checked.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless")
      o.headless = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--stats")
      o.stats = true;
    else if (a == "--timedemo") {
      // "--timedemo run1 --stats" takes run1 as the file and steps over it, while "--timedemo
      // --stats" leaves the file name as it was and reads --stats as the next option.
      o.timedemo = true;
      // The file is optional: the next word is it unless it is another option.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.replayFile = args[++i];
    } else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--verbose" || a == "-v")
      o.verbosity = 1;
    else if (a == "--quiet" || a == "-q")
      o.verbosity = -1;
    else if (auto it = valued.find(a); it != valued.end()) {
      // The next word is taken as the value even when it starts with a dash. "--level -1"
      // therefore reaches its handler and is reported as a bad value, not as an unknown option.
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return r;
      }
      const std::string& v = args[++i];
      if (!it->second(v)) {
        r.error = "bad value for " + a + ": '" + v + "'";
        return r;
      }
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Has to wait until every argument is read, because either side of the conflict may come first
  // on the command line.
  if (!o.recordFile.empty() && (!o.replayFile.empty() || o.timedemo))
    r.error = "--record can't be combined with --replay or --timedemo";
  // A zombie map has levels 0 to 19; only a team map's counter goes past them.
  if (o.level > kLastZombieLevel && o.scene.rfind("ZombieTeam", 0) != 0) {
    // Level 25 is accepted with a scene whose name begins with "ZombieTeam" and refused with
    // another scene or, unless the default is such a scene, with none given.
    r.error = "bad value for --level: '" + std::to_string(o.level) + "' (zombie levels are 0 to " +
              std::to_string(kLastZombieLevel) + "; only a ZombieTeam scene takes a higher level)";
    return r;
  }
  return r;
}

std::string DefaultDataDir() {
  // An empty variable is treated like an unset one; otherwise the folder would become "/outbreak"
  // at the root of the file system.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/outbreak";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/outbreak";
  // With neither variable set the path is relative, so the saved game lands under whatever folder
  // the program was started from.
  return "outbreak-data";
}

}  // namespace outbreak
