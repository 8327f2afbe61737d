/*
 * Turns asset names into files below one content root, lists the assets of a folder and reads
 * files whole. A lookup checks the name as text, joins it to the canonical root, resolves links,
 * and accepts the result only if it still lies below that root. The root comes from SetRoot or,
 * when that is empty, from a cached search of a few folders. Separate mutexes guard the chosen
 * root, the search cache and the canonical form of the last root used. Refused lookups are logged
 * and give empty results instead of exceptions.
 */
#include "engine/resources/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

std::mutex gRootMutex;
std::string gRoot;  // set by SetRoot; empty: default

// 256 MiB (268435456 bytes). ReadFile allocates the whole size up front, so larger files are
// turned down before that.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

// Canonical form of a path whose tail may not exist yet.
fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  // Links are followed for the part that exists and the rest is only normalised, so a file that is
  // not there yet can still be checked against the root.
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) return fs::absolute(p, ec).lexically_normal();
  return c;
}

// Compares whole path components, not characters: /data/content2 is not inside /data/content,
// though a string prefix test would say so. It never touches the disk, so both paths must already
// be canonical. The root counts as inside itself.
bool IsInside(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), re = root.end();
  auto i = p.begin(), ie = p.end();
  for (; r != re; ++r, ++i) {
    if (r->empty()) continue;  // trailing separator of the root
    if (i == ie || *i != *r) return false;
  }
  return true;
}

// The root's real place, worked out once per root: every lookup starts from
// it, and resolving it again walks every folder above it.
fs::path RootPath() {
  static std::mutex m;
  static std::string root;
  static fs::path real;
  // Read before taking the lock, so the mutexes used by Root() are never held inside this one.
  std::string now = Content::Root();
  std::lock_guard lock(m);
  // Comparing the root's text is what makes a later SetRoot take effect on the next lookup.
  if (real.empty() || now != root) {
    real = Canonical(fs::path(now));
    root = std::move(now);
  }
  return real;
}

void Refuse(std::string_view resourcePath, std::string_view why) {
  Log::Error(Str("Refused resource path \"", resourcePath, "\": ", why));
}

// Checks the real location of `p` is below the root; logs when not.
bool StaysInside(const fs::path& root, const fs::path& p, std::string_view shown) {
  if (IsInside(root, Canonical(p))) return true;
  Refuse(shown, "it leads outside the content folder");
  return false;
}

// Removes every trailing slash, so "UI//" becomes "UI" and "/" becomes "", which List takes as the
// kind's top folder.
std::string StripTrailingSlash(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string ResourcePath::name() const {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Content::SetRoot(const std::string& folder) {
  std::lock_guard lock(gRootMutex);
  gRoot = folder;
}

std::string Content::ExecutableDir() {
  std::error_code ec;
  // On Linux this link names the running binary. Where it can't be read, the current directory
  // stands in.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

// The first two entries are added unconditionally: Root() relies on tried.front() existing, and
// NotFoundMessage() takes a third entry to mean that the variable was set. The variable's folder
// comes last, so it is used only when neither of the others holds the content.
ContentSearch Content::Search(const std::string& executableDir, const char* environmentDir) {
  ContentSearch s;
  fs::path exe(executableDir);
  s.tried.push_back((exe / "content").lexically_normal().string());
  s.tried.push_back((exe / ".." / "share" / "outbreak" / "content").lexically_normal().string());
  if (environmentDir && *environmentDir) {
    std::error_code ec;
    // A relative value is taken from the current directory.
    fs::path env = fs::absolute(fs::path(environmentDir), ec);
    s.tried.push_back((ec ? fs::path(environmentDir) : env).lexically_normal().string());
  }
  for (const std::string& dir : s.tried) {
    std::error_code ec;
    // A folder counts as content only if it has scenes/ in it; an unrelated or empty content/ is
    // passed over.
    if (fs::is_directory(fs::path(dir) / "scenes", ec)) {
      s.root = dir;
      break;
    }
  }
  return s;
}

std::string ContentSearch::NotFoundMessage() const {
  std::string list;
  for (const std::string& d : tried) list += (list.empty() ? "" : ", ") + d;
  bool envTried = tried.size() > 2;
  return Str("no content folder found (looked in ", list, envTried ? "" : "; OUTBREAK_CONTENT_DIR is not set",
             "); set OUTBREAK_CONTENT_DIR to the game's content folder");
}

ContentSearch Content::Locate() {
  static std::mutex mutex;
  static std::map<std::string, ContentSearch> cache;  // by the environment variable's value
  const char* env = std::getenv("OUTBREAK_CONTENT_DIR");
  // The "=" keeps an unset variable (key "") apart from one set to an empty string (key "=").
  std::string key = env ? std::string("=") + env : std::string();
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  // The search runs under the lock, so it happens once per key. A failed search is cached too:
  // content that appears later is not noticed while the variable keeps its value.
  if (it == cache.end()) it = cache.emplace(key, Search(ExecutableDir(), env)).first;
  return it->second;
}

std::string Content::Root() {
  std::string root;
  {
    // Held only for the copy; the search below may go to disk.
    std::lock_guard lock(gRootMutex);
    root = gRoot;
  }
  if (root.empty()) {
    ContentSearch s = Locate();
    // Nothing found: the first place looked, so paths and messages still name a folder.
    root = s.found() ? s.root : s.tried.front();
  }
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(root), ec);
  return (ec ? fs::path(root) : abs).lexically_normal().string();
}

const char* Content::Folder(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template: return "templates";
    case AssetKind::Scene: return "scenes";
    case AssetKind::Sprite: return "sprites";
    case AssetKind::AudioClip: return "audio";
    case AssetKind::Skybox: return "skies";
  }
  return "templates";
}

// The order is a preference that Resolve and List both follow: with A.svg and A.png side by side,
// the .svg is used.
std::vector<std::string> Content::Extensions(AssetKind kind) {
  switch (kind) {
    case AssetKind::Sprite: return {".svg", ".png"};
    case AssetKind::AudioClip: return {".json", ".wav"};
    default: return {".json"};
  }
}

// Looks at the text only; whether links lead out of the root is checked by the callers. `why` is
// written only on failure.
bool Content::IsValidPath(std::string_view p, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (p.empty()) return fail("the path is empty");
  if (p.find('\0') != std::string_view::npos) return fail("it contains a NUL character");
  if (p.find('\\') != std::string_view::npos) return fail("use '/' between folders, not '\\'");
  if (p.front() == '/' || p.front() == '~') return fail("absolute paths are not allowed");
  size_t firstSlash = p.find('/');
  // Only the first segment is tested, which catches drive prefixes: "C:/x" is refused, "a/b:c" is
  // not.
  if (p.substr(0, firstSlash).find(':') != std::string_view::npos) return fail("absolute paths are not allowed");
  size_t start = 0;
  while (true) {
    size_t end = p.find('/', start);
    std::string_view seg = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Catches "A//B" and also a trailing slash: in "Common/" the last segment is empty.
    if (seg.empty()) return fail("it has an empty folder name");
    if (seg == "..") return fail("\"..\" is not allowed");
    if (seg == ".") return fail("\".\" is not allowed");
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::string Content::Resolve(std::string_view resourcePath, AssetKind kind) {
  std::string why;
  if (!IsValidPath(resourcePath, &why)) {
    Refuse(resourcePath, why);
    return {};
  }
  fs::path root = RootPath();
  fs::path base = root / Folder(kind) / fs::path(std::string(resourcePath));
  std::string first;
  for (const std::string& ext : Extensions(kind)) {
    fs::path candidate = base;
    // Appended rather than replaced, so a name with a dot such as "v1.2" becomes "v1.2.json" and
    // not "v1.json".
    candidate += ext;
    std::error_code ec;
    bool exists = fs::exists(candidate, ec);
    // The fallback is already known, so another missing file adds nothing. For a sprite with only
    // A.png, the first round stores A.svg in `first` and the second returns A.png; with neither
    // file, A.svg is returned.
    if (!exists && !first.empty()) continue;
    fs::path real = Canonical(candidate);
    if (!IsInside(root, real)) {
      Refuse(resourcePath, "it leads outside the content folder");
      return {};
    }
    if (exists) return real.string();
    first = real.string();
  }
  return first;
}

ResourcePath Content::Find(std::string_view resourcePath, AssetKind kind) {
  ResourcePath r;
  r.kind = kind;
  r.path = std::string(resourcePath);
  std::string file = Resolve(resourcePath, kind);
  std::error_code ec;
  // Resolve may return a path that doesn't exist, so the file is tested here. `path` stays filled
  // in even when nothing is found, for use in messages.
  if (!file.empty() && fs::is_regular_file(file, ec)) r.file = file;
  return r;
}

std::string Content::ResolveFile(std::string_view relative) {
  std::string why;
  if (!IsValidPath(relative, &why)) {
    Refuse(relative, why);
    return {};
  }
  fs::path root = RootPath();
  fs::path p = root / fs::path(std::string(relative));
  if (!StaysInside(root, p, relative)) return {};
  return Canonical(p).string();
}

std::string Content::Relative(const std::string& file) {
  fs::path root = RootPath();
  fs::path p = Canonical(fs::path(file));
  if (!IsInside(root, p)) return file;
  return p.lexically_relative(root).generic_string();
}

std::vector<ResourcePath> Content::List(std::string_view folderIn, AssetKind kind, bool recursive) {
  std::vector<ResourcePath> out;
  std::string folder = StripTrailingSlash(folderIn);
  std::string why;
  if (!folder.empty() && !IsValidPath(folder, &why)) {
    Refuse(folderIn, why);
    return out;
  }
  fs::path root = RootPath();
  fs::path dir = root / Folder(kind);
  if (!folder.empty()) dir /= fs::path(folder);
  if (!StaysInside(root, dir, folderIn)) return out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;

  std::vector<std::string> exts = Extensions(kind);
  // resource path -> (extension rank, file)
  std::map<std::string, std::pair<size_t, std::string>> found;
  // Adds one directory entry to `found`, or drops it if its extension doesn't belong to the kind.
  // Names that IsValidPath rejects are skipped, so a listed path can be passed back to Resolve.
  auto consider = [&](const fs::directory_entry& e) {
    std::error_code ec2;
    if (!e.is_regular_file(ec2)) return;
    std::string ext = e.path().extension().string();
    auto it = std::find(exts.begin(), exts.end(), ext);
    if (it == exts.end()) return;
    fs::path rel = e.path().lexically_relative(dir);
    rel.replace_extension();
    std::string resource = folder.empty() ? rel.generic_string() : folder + "/" + rel.generic_string();
    if (!IsValidPath(resource)) return;
    fs::path real = Canonical(e.path());
    if (!IsInside(root, real)) {
      Refuse(resource, "it leads outside the content folder");
      return;
    }
    size_t rank = static_cast<size_t>(it - exts.begin());
    auto [pos, inserted] = found.try_emplace(resource, rank, real.string());
    // Directory order is unspecified, so the better extension must win whichever comes first:
    // A.svg (rank 0) replaces an A.png (rank 1) found earlier.
    if (!inserted && rank < pos->second.first) pos->second = {rank, real.string()};
  };
  if (recursive) {
    // Linked folders are not entered, as following them is not among the options. An error ends
    // the loop, and what was found until then is still returned.
    for (fs::recursive_directory_iterator i(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && i != end; i.increment(ec))
      consider(*i);
  } else {
    for (fs::directory_iterator i(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && i != end;
         i.increment(ec))
      consider(*i);
  }
  if (ec) Log::Warning(Str("Listing \"", folderIn, "\" stopped early: ", ec.message()));
  for (auto& [resource, rf] : found) out.push_back({kind, resource, rf.second});
  // The map is in byte order, which puts "Rank10" before "Rank2".
  std::sort(out.begin(), out.end(),
            [](const ResourcePath& a, const ResourcePath& b) { return NaturalLess(a.path, b.path); });
  return out;
}

bool Content::ReadFile(const std::string& file, std::string& out, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return fail("no such file");
  uintmax_t size = fs::file_size(file, ec);
  if (ec) return fail("can't read its size: " + ec.message());
  if (size > kMaxFileBytes) return fail("the file is too large (" + std::to_string(size) + " bytes)");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("can't open it");
  out.assign(static_cast<size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  // A file that shrank after its size was taken gives fewer bytes; that is not an error, and the
  // zero padding is cut off here.
  out.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return fail("read error");
  return true;
}

// Digit runs are compared as text without leading zeros, so long numbers can't overflow. "Rank2"
// against "Rank10" is one digit against two, hence smaller; "a7" comes before "a007" because the
// values tie and its run is shorter.
bool NaturalLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t si = i, sj = j;
      while (si < a.size() && a[si] == '0') ++si;
      while (sj < b.size() && b[sj] == '0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
      if (c != 0) return c < 0;
      // Same value: fewer leading zeros first, then go on.
      if (ei - i != ej - j) return ei - i < ej - j;
      i = ei;
      j = ej;
      continue;
    }
    // Compared as unsigned, so bytes above 127, as in UTF-8 names, sort after ASCII.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // One string ran out: the one with less left comes first. Equal strings give false, as std::sort
  // requires.
  return a.size() - i < b.size() - j;
}

}  // namespace eng
