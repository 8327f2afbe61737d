// The shape of the code, read from the sources: the engine never reaches the
// game, game folders include only folders below them, and third-party headers
// stay inside the engine's backend files. docs/architecture.md draws the same
// order; change both together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lowest first. A folder may include itself and any folder before it.
const std::vector<std::string> kGameOrder = {"core", "data",  "fps", "combat", "services",    "startup",
                                             "bots", "match", "hud", "ui",     "progression", "run"};

// The C++ standard library and the C headers it carries.
const std::set<std::string> kStandardHeaders = {
    "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno", "cfenv", "cfloat",
    "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt", "compare", "complex", "concepts",
    "condition_variable", "coroutine", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib",
    "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "filesystem", "format",
    "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
    "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
    "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator",
    "semaphore", "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept", "stop_token",
    "streambuf", "string", "string_view", "syncstream", "system_error", "thread", "tuple", "type_traits", "typeindex",
    "typeinfo", "unordered_map", "unordered_set", "utility", "valarray", "variant", "vector", "version",
    // the compiler's own: demangling names in messages, the leak checker's interface
    "cxxabi.h", "sanitizer/lsan_interface.h"};

// One include line as written. The target is the text between the delimiters, and angled picks
// which half of the rules in Check applies.
struct Include {
  std::string file;  // relative to the source root
  int line = 0;
  std::string target;
  bool angled = false;
};

fs::path SourceRoot() { return fs::path(OUTBREAK_SOURCE_DIR); }

// Scans line by line without preprocessing, so an include inside an inactive #if branch is listed
// too. Blanks around the # are accepted. An include that names a macro has no delimiter and is
// passed over, and a file that can't be opened gives an empty list.
std::vector<Include> ReadIncludes(const fs::path& root, const std::string& rel) {
  std::vector<Include> out;
  std::ifstream in(root / rel);
  std::string text;
  int n = 0;
  while (std::getline(in, text)) {
    ++n;
    size_t p = text.find_first_not_of(" \t");
    if (p == std::string::npos || text[p] != '#') continue;
    p = text.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || text.compare(p, 7, "include") != 0) continue;
    p = text.find_first_of("<\"", p + 7);
    if (p == std::string::npos) continue;
    // The closing mark must match the opening one. In "#include <map>" the opening mark is at 9
    // and the closing one at 13, so the target is the 3 characters from 10.
    const char close = text[p] == '<' ? '>' : '"';
    const size_t e = text.find(close, p + 1);
    if (e == std::string::npos) continue;
    out.push_back({rel, n, text.substr(p + 1, e - p - 1), close == '>'});
  }
  return out;
}

// Paths come back relative to the root with forward slashes, the form Segment and the prefix tests
// in Check rely on. Directory order is unspecified, so the list is sorted to keep the reports
// stable. A top folder that doesn't exist throws.
std::vector<std::string> SourceFiles(const fs::path& root, const std::vector<std::string>& tops) {
  std::vector<std::string> files;
  for (const auto& top : tops)
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      const auto ext = e.path().extension();
      if (ext == ".h" || ext == ".cpp") files.push_back(fs::relative(e.path(), root).generic_string());
    }
  std::sort(files.begin(), files.end());
  return files;
}

// Counts from 0 and gives an empty string past the last folder: "game/fps/Look.cpp" gives "game"
// for 0, "fps" for 1 and "" for 2, because the last part is the file.
std::string Segment(const std::string& path, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = path.find('/', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const size_t end = path.find('/', start);
  return end == std::string::npos ? "" : path.substr(start, end - start);  // folders only, not files
}

// The place in kGameOrder, such as 0 for core, 2 for fps and 3 for combat, or -1 for a folder that
// isn't listed. A caller must test for -1 before comparing ranks, since it would pass as the
// lowest folder.
int GameRank(const std::string& folder) {
  auto it = std::find(kGameOrder.begin(), kGameOrder.end(), folder);
  return it == kGameOrder.end() ? -1 : static_cast<int>(it - kGameOrder.begin());
}

std::string Where(const Include& inc) { return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target; }

// Every rule over a set of files; one line per broken include.
std::vector<std::string> Check(const fs::path& root, const std::vector<std::string>& files) {
  std::vector<std::string> faults;
  std::map<std::string, std::vector<Include>> includes;
  // Every file is read before any rule runs, because whether an engine header is shared may depend
  // on a file that comes later in the list.
  for (const auto& f : files) includes[f] = ReadIncludes(root, f);

  // Engine headers reached from outside their own module: those must not carry
  // third-party headers (the engine's backends keep them private).
  std::set<std::string> sharedEngineHeaders;
  // A target counts as shared when the including file is outside the engine or in another engine
  // module. rfind with position 0 is a prefix test.
  for (const auto& [file, list] : includes)
    for (const auto& inc : list)
      if (!inc.angled && inc.target.rfind("engine/", 0) == 0 &&
          (file.rfind("engine/", 0) != 0 || Segment(file, 1) != Segment(inc.target, 1)))
        sharedEngineHeaders.insert(inc.target);

  for (const auto& [file, list] : includes) {
    const std::string top = Segment(file, 0);
    for (const auto& inc : list) {
      // The first matching branch decides, so an include gives at most one fault. What reaches the
      // end without one is a third-party header in an engine .cpp, or in an engine header that
      // only its own module includes.
      if (inc.angled) {
        if (kStandardHeaders.count(inc.target)) continue;
        const bool glm = inc.target.rfind("glm/", 0) == 0;
        if (glm) {
          if (file != "engine/core/Math.h")
            faults.push_back(Where(inc) + ": glm is reached through engine/core/Math.h");
        } else if (top != "engine") {
          faults.push_back(Where(inc) + ": third-party headers belong in the engine's backend files");
        } else if (file.ends_with(".h") && sharedEngineHeaders.count(file)) {
          // The fault lands on the engine header that carries the third-party include, not on the
          // outside file that made it shared.
          faults.push_back(Where(inc) +
                           ": this engine header is used outside its module, so it can't carry a "
                           "third-party header");
        }
        continue;
      }
      // A bare name such as "Save.h" has no folder, so its segment is empty and it fails here.
      const std::string to = Segment(inc.target, 0);
      if (to != "engine" && to != "game" && to != "app") {
        faults.push_back(Where(inc) + ": includes name their path from the source root");
        continue;
      }
      // Files under app/ match none of these branches, so they may include all three trees.
      if (top == "engine" && to != "engine") {
        faults.push_back(Where(inc) + ": the engine never includes " + to + "/");
      } else if (top == "game" && to == "app") {
        faults.push_back(Where(inc) + ": the game never includes app/");
      } else if (top == "game" && to == "game") {
        // An include may point to the same rank or a lower one. From fps (2) to combat (3) is a
        // fault because 3 > 2, while combat to fps passes. Unlisted folders are caught first, so
        // their -1 never enters the comparison.
        const std::string from = Segment(file, 1), into = Segment(inc.target, 1);
        const int a = GameRank(from), b = GameRank(into);
        if (a < 0)
          faults.push_back(Where(inc) + ": game/" + from + "/ has no place in the folder order");
        else if (b < 0)
          faults.push_back(Where(inc) + ": game/" + into + "/ has no place in the folder order");
        else if (b > a)
          faults.push_back(Where(inc) + ": game/" + from + "/ stands below game/" + into + "/");
      }
    }
  }
  return faults;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(IncludeOrder, TheTreeKeepsTheDeclaredOrder) {
  const fs::path root = SourceRoot();
  const auto files = SourceFiles(root, {"engine", "game", "app"});
  // A wrong root with few or no sources would otherwise give no faults and pass.
  ASSERT_GT(files.size(), 100u) << "no sources under " << root;
  for (const auto& f : files) {
    // Check notices an unlisted folder only when an include between game files touches it; this
    // loop catches it even if its files include nothing. Files directly under game/ have no folder
    // to rank and are left out.
    if (f.rfind("game/", 0) == 0 && !Segment(f, 1).empty()) {
      EXPECT_GE(GameRank(Segment(f, 1)), 0) << f << ": game/" << Segment(f, 1) << "/ is not in the folder order";
    }
  }
  const auto faults = Check(root, files);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The rules themselves, on a small tree of made-up files.
TEST(IncludeOrder, EachRuleCatchesItsFault) {
  // The process id keeps parallel runs apart, and the removal clears what an earlier run with the
  // same id may have left.
  const fs::path root = fs::temp_directory_path() / ("include_order_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Creates the missing folders first, since opening a stream doesn't, and replaces a file that is
  // already there.
  auto write = [&](const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  };
  write("engine/physics/Backend.cpp", "#include <btBulletDynamicsCommon.h>\n#include \"engine/physics/Impl.h\"\n");
  write("engine/physics/Impl.h", "#include <btBulletDynamicsCommon.h>\n");
  write("engine/physics/Public.h", "#include <vector>\n");
  write("engine/core/Math.h", "#include <glm/glm.hpp>\n");
  write("game/core/Bus.h", "#include \"engine/core/Math.h\"\n");
  write("game/combat/Gun.cpp", "#include \"game/core/Bus.h\"\n#include \"game/fps/Look.h\"\n");
  // These must pass together: Impl.h may carry a third-party header because only its own module
  // includes it, and Math.h may carry glm although game code uses it. Gun.cpp names
  // game/fps/Look.h, which isn't written, as targets are judged by their path and never opened.
  const std::vector<std::string> clean = {
      "engine/physics/Backend.cpp", "engine/physics/Impl.h", "engine/physics/Public.h",
      "engine/core/Math.h",         "game/core/Bus.h",       "game/combat/Gun.cpp"};
  EXPECT_EQ(Join(Check(root, clean)), "");

  struct Case {
    std::string file, text, why, where;  // where: the file the fault is reported on, when not `file`
  } cases[] = {
      {"engine/render/Draw.cpp", "#include \"game/hud/SimpleHUD.h\"\n", "the engine never includes game/", ""},
      {"game/fps/Look.cpp", "#include \"game/combat/Gun.h\"\n", "game/fps/ stands below game/combat/", ""},
      {"game/core/Bus.cpp", "#include \"game/ui/Window.h\"\n", "game/core/ stands below game/ui/", ""},
      {"game/toys/Yoyo.cpp", "#include \"game/core/Bus.h\"\n", "game/toys/ has no place in the folder order", ""},
      {"game/hud/Hud.cpp", "#include <SDL.h>\n", "third-party headers belong in the engine's backend files", ""},
      {"game/hud/Aim.cpp", "#include <glm/glm.hpp>\n", "glm is reached through engine/core/Math.h", ""},
      {"game/data/Save.cpp", "#include \"app/main.h\"\n", "the game never includes app/", ""},
      {"game/data/Load.cpp", "#include \"Save.h\"\n", "includes name their path from the source root", ""},
      {"game/combat/Hit.cpp", "#include \"engine/physics/Impl.h\"\n", "this engine header is used outside its module",
       "engine/physics/Impl.h"},
  };
  // Each case adds one file to a fresh copy of the clean list. Files of earlier cases stay on disk
  // but aren't in the list, so their faults can't leak into this one.
  for (const auto& c : cases) {
    write(c.file, c.text);
    auto files = clean;
    files.push_back(c.file);
    const std::string out = Join(Check(root, files));
    EXPECT_NE(out.find(c.why), std::string::npos) << c.file << " gave: " << out;
    // Each offending include is on the first line of its file, so the report must hold the path
    // followed by ":1". Only the last case sets where, because its fault is reported on Impl.h
    // rather than on the added file.
    EXPECT_NE(out.find((c.where.empty() ? c.file : c.where) + ":1"), std::string::npos) << out;
  }
  fs::remove_all(root);
}

}  // namespace
