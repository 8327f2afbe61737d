/*
 * Turns resource paths into checked templates and templates into live objects. A load resolves the
 * path to an absolute file, tries the shared cache, then parses and compiles the JSON; nested
 * templates come back through the same loader, so each one is cached under its own file. Problems
 * are gathered in a list and a refused file yields null. The Instantiate overloads narrow down to
 * the one taking a World, which builds the objects and places the root.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"

namespace eng {

namespace {

// Guards gCache. It is held only for lookups and changes, not while a file is compiled: nested
// templates lock it again on the same thread, and a std::mutex can't be locked twice.
std::mutex gCacheMutex;
std::unordered_map<std::string, TemplatePtr> gCache;  // by absolute file
// Files being read on this thread, outermost first: a template that includes
// itself, directly or not, would never finish.
thread_local std::vector<std::string> tLoading;

// "WeaponModel/AK47" gives "AK47"; a path without a slash is returned whole. Serves as the root's
// name when the JSON has none.
std::string LastSegment(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Returns its own shared pointer, so the template stays alive even if the entry is erased once the
// lock is released.
TemplatePtr CacheGet(const std::string& file) {
  std::lock_guard lock(gCacheMutex);
  auto it = gCache.find(file);
  return it == gCache.end() ? nullptr : it->second;
}

}  // namespace

// The result is a reference, so the fallback for an empty tree has to be a static that outlives
// the call.
const std::string& Template::name() const {
  static const std::string none;
  return tree_.roots.empty() ? none : tree_.nodes[static_cast<size_t>(tree_.roots[0])].name;
}

JsonParseOptions Resources::ContentJsonOptions() {
  JsonParseOptions o;
  o.allowComments = true;
  return o;
}

// Reads and checks one template; `errors` gets its problems and those of the
// templates it includes. Only its own problems are logged here.
TemplatePtr Resources::LoadInternal(std::string_view path, std::vector<std::string>& errors, bool useCache) {
  std::string file = Content::Resolve(path, AssetKind::Template);
  if (file.empty()) {
    errors.push_back(Str("template path \"", path, "\" refused"));
    return nullptr;
  }
  if (useCache)
    if (TemplatePtr cached = CacheGet(file)) return cached;

  std::string label = Content::Relative(file);
  // Absolute files are compared. If A includes B and B includes A, tLoading holds A, B when A
  // comes up again, and the message, filed under B, shows A -> B -> A.
  if (std::find(tLoading.begin(), tLoading.end(), file) != tLoading.end()) {
    std::string chain;
    for (auto& f : tLoading) chain += Content::Relative(f) + " -> ";
    // Reported against the file that asks for it.
    errors.push_back(Str(Content::Relative(tLoading.back()), ": template includes itself (", chain, label, ")"));
    return nullptr;
  }
  std::string text, why;
  if (!Content::ReadFile(file, text, &why)) {
    std::string msg = Str("Template \"", path, "\" not found (", label, ": ", why, ")");
    Log::Warning(msg);
    errors.push_back(msg);
    return nullptr;
  }
  JsonError jerr;
  std::optional<Json> doc = Json::Parse(text, &jerr, ContentJsonOptions());
  if (!doc) {
    std::string msg = Str(label, ": JSON error at ", jerr.ToString());
    Log::Error(msg);
    errors.push_back(msg);
    return nullptr;
  }

  auto t = std::make_shared<Template>();
  t->path_ = std::string(path);
  t->file_ = file;
  t->tree_.files.push_back(file);
  ObjectTreeCompiler compiler(ComponentRegistry::Global(), label,
                              [](const std::string& nestedPath, std::vector<std::string>& nestedErrors) {
                                return LoadInternal(nestedPath, nestedErrors, true);
                              });
  // Has to be on the stack before compiling, because the nested loader runs inside CompileTemplate
  // and checks it. It is popped before the result is looked at, so a refused file doesn't stay
  // listed as loading.
  tLoading.push_back(file);
  bool ok = compiler.CompileTemplate(*doc, LastSegment(path), t->tree_);
  tLoading.pop_back();
  if (!ok) {
    for (const std::string& e : compiler.errors()) Log::Error(e);
    // Nested problems were logged by their own load, so they are only passed on to the caller,
    // ahead of this file's.
    errors.insert(errors.end(), compiler.nestedErrors().begin(), compiler.nestedErrors().end());
    errors.insert(errors.end(), compiler.errors().begin(), compiler.errors().end());
    return nullptr;
  }
  // A reload skips this step: try_emplace keeps an existing entry, so the old version would win
  // over the new one.
  if (useCache) {
    // Another thread may have read it meanwhile; everyone shares the first.
    std::lock_guard lock(gCacheMutex);
    auto [it, inserted] = gCache.try_emplace(file, t);
    return it->second;
  }
  return t;
}

TemplatePtr Resources::LoadTemplate(std::string_view path, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  TemplatePtr t = LoadInternal(path, errors ? *errors : local, true);
  return t;
}

// Compiles outside the cache first, so a broken file leaves the cache as it was. On failure the
// result is the cached version, or null if there is none. Nested templates still come from the
// cache; only this file is certain to be read again.
TemplatePtr Resources::Reload(std::string_view path) {
  std::vector<std::string> errors;
  TemplatePtr fresh = LoadInternal(path, errors, false);
  std::string file = Content::Resolve(path, AssetKind::Template);
  if (!fresh) {
    TemplatePtr old = file.empty() ? nullptr : CacheGet(file);
    if (old) Log::Warning(Str("Reloading template \"", path, "\" failed; the previous version stays"));
    return old;
  }
  std::lock_guard lock(gCacheMutex);
  for (auto it = gCache.begin(); it != gCache.end();) {
    const auto& files = it->second->tree().files;
    // A tree holds copies of the nodes of the templates it includes, so those built from the old
    // file must go. The file's own entry also lists it, but is replaced below instead of erased.
    bool includes = it->first != file && std::find(files.begin(), files.end(), file) != files.end();
    it = includes ? gCache.erase(it) : std::next(it);
  }
  gCache[file] = fresh;
  return fresh;
}

// Templates still held by a TemplatePtr elsewhere live on; the next load of any path reads its
// file again.
void Resources::ClearCache() {
  std::lock_guard lock(gCacheMutex);
  gCache.clear();
}

std::vector<TemplatePtr> Resources::LoadAllTemplates(std::string_view folder, bool recursive) {
  std::vector<TemplatePtr> out;
  for (const ResourcePath& r : Content::List(folder, AssetKind::Template, recursive))
    if (TemplatePtr t = LoadTemplate(r.path)) out.push_back(std::move(t));
  return out;
}

// The parent's world takes precedence over the current one, as objects can't be created under a
// parent from another world.
GameObject* Resources::Instantiate(const TemplatePtr& t, GameObject* parent, std::optional<Vec3> position,
                                   std::optional<Quat> rotation) {
  World* w = parent ? parent->world() : World::current();
  if (!w) {
    Log::Error(Str("Can't instantiate \"", t ? t->path() : std::string("?"), "\": no world is running"));
    return nullptr;
  }
  return Instantiate(*w, t, parent, position, rotation);
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent, std::optional<Vec3> position,
                                   std::optional<Quat> rotation) {
  TemplatePtr t = LoadTemplate(path);
  if (!t) {
    Log::Error(Str("Can't instantiate \"", path, "\": the template could not be loaded"));
    return nullptr;
  }
  return Instantiate(t, parent, position, rotation);
}

GameObject* Resources::Instantiate(World& world, const TemplatePtr& t, GameObject* parent, std::optional<Vec3> position,
                                   std::optional<Quat> rotation) {
  if (!t || t->tree().roots.empty()) {
    Log::Error("Can't instantiate: no template");
    return nullptr;
  }
  if (parent && (!parent->IsAlive() || parent->destroyQueued() || parent->world() != &world)) {
    Log::Error(Str("Can't instantiate \"", t->path(), "\": the parent is destroyed or in another world"));
    return nullptr;
  }
  // The root is moved before the construction scope closes, so Awake and OnEnable already see the
  // requested position and rotation rather than the template's.
  world.BeginConstruction();
  std::vector<GameObject*> objects = BuildObjectTree(world, t->tree(), parent);
  GameObject* root = objects[static_cast<size_t>(t->tree().roots[0])];
  if (position) root->transform()->SetPosition(*position);
  if (rotation) root->transform()->SetRotation(*rotation);
  world.EndConstruction();
  return root;
}

}  // namespace eng
