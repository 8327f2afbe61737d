#pragma once
// Where the game's content lives and how resource paths map to files.
//
// The root is the folder given to SetRoot, else the first of these that holds
// the game's content (has a scenes/ folder): content/ next to the executable,
// the installed data folder <executable>/../share/outbreak/content, and the
// folder named by OUTBREAK_CONTENT_DIR. Nothing is compiled in, so a build or
// an installed copy runs wherever it is. Each kind of asset has its own folder
// and extensions below the root:
//
//   Resolve("UIInterface/Common/Tips")            -> <root>/templates/UIInterface/Common/Tips.json
//   Resolve("Start", AssetKind::Scene)            -> <root>/scenes/Start.json
//   Resolve("HeadSprite/UnKnown/Unknown", Sprite) -> <root>/sprites/HeadSprite/UnKnown/Unknown.svg
//
// A resource path is relative, uses '/' and never leaves the root: absolute
// paths, "..", "." and empty segments are refused, and so is any path whose
// real location (after following symbolic links) lies outside the root. A
// refusal is logged and gives an empty result. Safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AssetKind { Template, Scene, Sprite, AudioClip, Skybox };

// A resolved asset: the resource path asked for and the file behind it.
struct ResourcePath {
  AssetKind kind = AssetKind::Template;
  std::string path;  // resource path, "HeadSprite/HeadSprites/HeadSprite3"
  std::string file;  // absolute file; empty when refused or not found
  bool found() const { return !file.empty(); }
  // Last segment of the path ("HeadSprite3"): clips and sprites are looked up by it.
  std::string name() const;
  bool operator==(const ResourcePath&) const = default;
};

// Where the content search looked and what it found.
struct ContentSearch {
  std::vector<std::string> tried;  // in order; the environment variable's folder only when set
  std::string root;                // the first folder that holds the content; empty when none does
  bool found() const { return !root.empty(); }
  // "no content folder found (looked in A, B, C; set OUTBREAK_CONTENT_DIR ...)"
  std::string NotFoundMessage() const;
};

class Content {
 public:
  // The search of the default root, for the folder of an executable and a
  // value of OUTBREAK_CONTENT_DIR (null: not set).
  static ContentSearch Search(const std::string& executableDir, const char* environmentDir);
  // The search for this process (cached per value of the environment variable).
  static ContentSearch Locate();
  // Folder of the running executable.
  static std::string ExecutableDir();

  // "" goes back to the search above.
  static void SetRoot(const std::string& folder);
  // The root folder in use (absolute, not necessarily existing).
  static std::string Root();

  // Folder below the root and the file extensions tried in order.
  static const char* Folder(AssetKind kind);
  static std::vector<std::string> Extensions(AssetKind kind);

  // True when the resource path is well formed; else says why.
  static bool IsValidPath(std::string_view resourcePath, std::string* why = nullptr);

  // The file of an asset: the first extension that exists, else the path with
  // the first extension. Empty when the path is refused.
  static std::string Resolve(std::string_view resourcePath, AssetKind kind = AssetKind::Template);
  // The asset with `file` set only when it exists.
  static ResourcePath Find(std::string_view resourcePath, AssetKind kind);
  // A plain file below the root ("templates/Common/Tips.json"); same checks.
  static std::string ResolveFile(std::string_view relative);
  // Path of a file relative to the root, for messages ("templates/A.json");
  // the file as given when it is not below the root.
  static std::string Relative(const std::string& file);

  // Every asset of a kind in the folder (and below it when recursive), by
  // resource path in natural order ("Rank2" before "Rank10"). A trailing '/'
  // on the folder is fine; "" is the kind's top folder.
  static std::vector<ResourcePath> List(std::string_view folder, AssetKind kind, bool recursive = false);

  // Whole file into `out`; false with a reason when it can't be read.
  static bool ReadFile(const std::string& file, std::string& out, std::string* error = nullptr);
};

// "Rank2" < "Rank10": digit runs compare by value, the rest byte by byte.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace eng
