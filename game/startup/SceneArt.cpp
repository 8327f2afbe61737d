/*
 * Turns a JSON list of shots into menu sprites, reusing a PNG on disk while its inputs are
 * unchanged. Picture looks up the shot and hands it to Load, which tries the cached PNG and its
 * JSON index first and falls back to the painter. The default painter, Paint, compiles the scene,
 * keeps its meshes and lights, and captures them through its own camera in a temporary World. It
 * also lists the content files it used; KeyOf hashes them with the shot's fields, and a later run
 * compares that key before trusting the PNG. WarmUpOne sends the list through Picture one shot at
 * a time.
 */
#include "game/startup/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/ObjectTree.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/startup/SceneSettings.h"

namespace outbreak {

namespace fs = std::filesystem;
using eng::Log;
using eng::Str;

namespace {

// Changes whenever the way a picture is drawn changes, so old pictures go.
constexpr const char* kArtVersion = "scene-art-1";
constexpr const char* kShotList = "data/SceneArt.json";

bool ReadVec3(const eng::Json& v, eng::Vec3& out) {
  if (!v.isArray() || v.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!v[i].isNumber()) return false;
  // The finite check comes after the conversion to float, so a coordinate that ends up infinite is
  // refused. In that case out has already been overwritten, and the caller must drop it.
  out = {v[0].asFloat(), v[1].asFloat(), v[2].asFloat()};
  return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// One FNV-1a pass: xor the byte in, then multiply, wrapping at 64 bits. The running hash goes in
// and comes out, so calls can be chained, and the order of the pieces changes the result.
uint64_t Fnv(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  // Sixteen hex digits, padded with zeros, and the closing NUL.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// A content file by the name a painter gave it: relative to the content
// root, or absolute.
std::string FileOf(const std::string& name) {
  return fs::path(name).is_absolute() ? name : eng::Content::ResolveFile(name);
}

// Binary mode keeps the bytes as they are on disk, so KeyOf hashes the real contents. An empty
// file gives true with empty text; false means it could not be opened.
bool ReadWhole(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Written beside and renamed over, so a cut-short write never leaves half a file.
bool WriteWhole(const std::string& file, const std::string& text) {
  std::string tmp = file + ".tmp";
  {
    // The inner block closes the stream before the rename, since some platforms refuse to rename
    // an open file. The explicit flush brings a late write error to light while the old file is
    // still in place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  return !ec;
}

// See-through, anti-aliased rounded corners: the picture sits on a rounded card.
void RoundCorners(eng::TextureData& img, float radius) {
  if (radius <= 0) return;
  // The radius is held to half the shorter side; beyond that the clamp bounds below would cross,
  // which std::clamp does not allow.
  const float r = std::min({radius, img.width * 0.5f, img.height * 0.5f});
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // The nearest point of the rectangle inset by r. Away from the corners only one axis
      // differs, so d is at most r - 0.5 and the alpha stays whole; in a corner it is the distance
      // from the arc's centre.
      float cx = std::clamp(px, r, img.width - r), cy = std::clamp(py, r, img.height - r);
      float d = std::hypot(px - cx, py - cy);
      if (d <= r - 1.f) continue;
      // Coverage fades over one pixel around the arc. With r = 10, pixel (2, 3) has its centre 7.5
      // and 6.5 from the arc's centre, so d is about 9.92, a about 0.58, and alpha 255 becomes
      // 147. Pixel (0, 0) has d of about 13.4 and becomes fully clear.
      float a = std::clamp(r - d + 0.5f, 0.f, 1.f);
      uint8_t& alpha = img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
      alpha = static_cast<uint8_t>(alpha * a + 0.5f);
    }
}

// Only what draws the scenery is built: game code (match objects, AI,
// pickups' logic), colliders and UI stay out of the picture's World.
bool KeptComponent(const eng::ComponentType& t) {
  // typeid compares the exact type, so a class derived from MeshRenderer or Light would be dropped
  // until it is named here.
  return t.cppType() == typeid(eng::MeshRenderer) || t.cppType() == typeid(eng::Light);
}

// Searches the whole subtree and ignores the active flags, so a camera on a switched-off child
// still marks its root.
bool HoldsCamera(const eng::ObjectTree& tree, int node) {
  for (const auto& c : tree.nodes[node].components)
    if (c.type && c.type->cppType() == typeid(eng::Camera)) return true;
  for (int child : tree.nodes[node].children)
    if (HoldsCamera(tree, child)) return true;
  return false;
}

// The tree's scenery: components other than meshes and lights dropped, and
// the roots that carry a camera (the player with its view models) switched off.
eng::ObjectTree SceneryOf(const eng::ObjectTree& tree) {
  // Works on a copy, because Paint goes on using the tree it passed and a template's tree belongs
  // to the template. Only components are erased; the nodes stay, so the root and child indices
  // remain valid.
  eng::ObjectTree out = tree;
  for (int root : out.roots)
    if (HoldsCamera(tree, root)) out.nodes[root].active = false;
  for (auto& n : out.nodes)
    std::erase_if(n.components,
                  [](const eng::ObjectTree::ComponentPlan& c) { return !c.type || !KeptComponent(*c.type); });
  return out;
}

// True when the subtree has a mesh or light on an active node. An inactive node ends the search
// below it, since its children would not show either.
bool Draws(const eng::ObjectTree& tree, int node) {
  const auto& n = tree.nodes[node];
  if (!n.active) return false;
  for (const auto& c : n.components)
    if (c.type && KeptComponent(*c.type)) return true;
  for (int child : n.children)
    if (Draws(tree, child)) return true;
  return false;
}

// Appends paths relative to the content root, each one once, in the order first met. That order
// matters: it is saved in the index and KeyOf hashes the files in it.
void AddFiles(const eng::ObjectTree& tree, std::vector<std::string>& files) {
  for (const std::string& f : tree.files) {
    std::string rel = eng::Content::Relative(f);
    if (std::find(files.begin(), files.end(), rel) == files.end()) files.push_back(rel);
  }
}

}  // namespace

// Each entry is read whole first and judged afterwards, so the log can give the first reason it
// fails. A list that doesn't parse gives an empty result, not an error.
std::vector<SceneArtShot> ReadSceneArtShots(const std::string& text, const std::string& label) {
  std::vector<SceneArtShot> out;
  eng::JsonError err;
  std::optional<eng::Json> doc = eng::Json::Parse(text, &err, eng::Resources::ContentJsonOptions());
  if (!doc || !(*doc)["shots"].isArray()) {
    Log::Warning(Str("Scene art: ", label, " is not {\"shots\": [...]}", doc ? std::string() : ": " + err.ToString(),
                     "; the menus keep their drawn pictures"));
    return out;
  }
  std::set<std::string> names;
  const eng::Json& list = (*doc)["shots"];
  for (size_t i = 0; i < list.size(); ++i) {
    const eng::Json& j = list[i];
    SceneArtShot s;
    s.name = j.GetString("name");
    s.scene = j.GetString("scene");
    s.extras = j.GetString("extras");
    s.fieldOfView = j.GetFloat("fov", s.fieldOfView);
    s.cornerRadius = j.GetFloat("corner", 0.f);
    s.exposure = j.GetFloat("exposure", 0.f);
    s.dim = j.GetFloat("dim", 0.f);
    const eng::Json& size = j["size"];
    // Without a two-element size the shot keeps its default of 320 by 200.
    if (size.isArray() && size.size() == 2) {
      s.width = size[0].asInt(0);
      s.height = size[1].asInt(0);
    }
    // The checks run in order and stop at the first that fails. The name must be a valid path
    // because it becomes the cache file's name, and eye and target must differ or the camera would
    // have no direction to look in. The ranges are written as negated comparisons so that a NaN
    // fails them too.
    std::string why;
    if (s.name.empty() || !eng::Content::IsValidPath(s.name))
      why = "no valid name";
    else if (names.count(s.name))
      why = "a second shot of that name";
    else if (s.scene.empty())
      why = "no scene";
    else if (!ReadVec3(j["eye"], s.eye) || !ReadVec3(j["target"], s.target) || s.eye == s.target)
      why = "no eye and target apart";
    else if (s.width < 16 || s.height < 16 || s.width > 2048 || s.height > 2048)
      why = "a size outside 16 to 2048 pixels";
    else if (!(s.fieldOfView > 1 && s.fieldOfView < 179))
      why = "a field of view outside 1 to 179 degrees";
    else if (!(s.dim >= 0 && s.dim <= 0.9f) || !(s.cornerRadius >= 0) || !(s.exposure >= 0))
      why = "a dim outside 0 to 0.9 or a negative corner or exposure";
    if (!why.empty()) {
      Log::Warning(Str("Scene art: ", label, ": shot ", i, " has ", why, "; skipped"));
      continue;
    }
    // Recorded only once the entry is accepted, so a skipped entry doesn't block a later one of
    // the same name.
    names.insert(s.name);
    out.push_back(std::move(s));
  }
  return out;
}

// painter_ stays empty without a real renderer, and Load takes that as "cache only". The lambda
// holds the bare pointer, so the renderer must live as long as pictures may still be painted.
SceneArt::SceneArt(std::string cacheDir, eng::RenderSystem* render) : cacheDir_(std::move(cacheDir)), render_(render) {
  if (render_ && !render_->isNull()) {
    eng::RenderSystem* r = render_;
    painter_ = [r](const SceneArtShot& shot, eng::TextureData& out, std::vector<std::string>& files) {
      return Paint(*r, shot, out, files);
    };
  }
}

SceneArt::~SceneArt() = default;

SceneArt* SceneArt::Of(eng::World& world) { return world.GetSystem<SceneArt>(); }

const std::vector<SceneArtShot>& SceneArt::shots() {
  if (!shotsRead_) {
    // Set before reading, so a missing or broken list is reported once and not retried on every
    // call.
    shotsRead_ = true;
    std::string file = eng::Content::ResolveFile(kShotList), text;
    if (file.empty() || !eng::Content::ReadFile(file, text))
      Log::Warning(Str("Scene art: content/", kShotList, " can't be read; the menus keep their drawn pictures"));
    else
      shots_ = ReadSceneArtShots(text, std::string("content/") + kShotList);
  }
  return shots_;
}

// The pointer leads into shots_, so it must not be kept across SetShots.
const SceneArtShot* SceneArt::FindShot(const std::string& name) {
  for (const SceneArtShot& s : shots())
    if (s.name == name) return &s;
  return nullptr;
}

std::string SceneArt::CacheFile(const std::string& name) const {
  return cacheDir_.empty() ? std::string() : (fs::path(cacheDir_) / (name + ".png")).string();
}

// Hashes everything that decides the pixels: the drawing version, each shot field and each file's
// name and bytes. The bars keep neighbouring fields apart; without them "ab" then "c" would hash
// like "a" then "bc". A new field in SceneArtShot that affects the picture must be added here, or
// old pictures would still match.
std::string SceneArt::KeyOf(const SceneArtShot& s, const std::vector<std::string>& files) const {
  uint64_t h = 1469598103934665603ull;
  h = Fnv(h, kArtVersion);
  h = Fnv(h, Str("|", s.name, "|", s.scene, "|", s.extras, "|", s.eye.x, ",", s.eye.y, ",", s.eye.z, "|", s.target.x,
                 ",", s.target.y, ",", s.target.z, "|", s.fieldOfView, "|", s.width, "x", s.height, "|", s.cornerRadius,
                 "|", s.exposure, "|", s.dim));
  for (const std::string& f : files) {
    std::string bytes;
    // A file that went missing changes the key too.
    if (!ReadWhole(FileOf(f), bytes)) bytes = "\x01missing";
    h = Fnv(Fnv(h, "|" + f + "|"), bytes);
  }
  return Hex(h);
}

// Gives each name one attempt and remembers failures as well, so a menu asking again doesn't
// repeat a costly paint. SetShots and SetPainter therefore have to come before the first request
// for a name they should affect.
std::shared_ptr<eng::Sprite> SceneArt::Picture(const std::string& name) {
  if (auto it = made_.find(name); it != made_.end()) return it->second;
  if (tried_[name]) return nullptr;
  tried_[name] = true;
  const SceneArtShot* shot = FindShot(name);
  if (!shot) {
    Log::Warning(Str("Scene art: no shot named \"", name, "\"; the drawn stand-in stays"));
    return nullptr;
  }
  auto sprite = Load(*shot);
  if (sprite) made_[name] = sprite;
  return sprite;
}

// Moves on whether or not the picture could be made, so a failing shot can't stall the walk. With
// three shots the calls return true, true, false; an empty list returns false at once.
bool SceneArt::WarmUpOne() {
  const auto& list = shots();
  if (warmNext_ < list.size()) Picture(list[warmNext_++].name);
  return warmNext_ < list.size();
}

std::shared_ptr<eng::Sprite> SceneArt::Load(const SceneArtShot& shot) {
  auto asSprite = [&](eng::TextureData&& img) {
    auto tex = std::make_shared<eng::TextureData>(std::move(img));
    return eng::Sprite::Create(tex, {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)}, {},
                               "SceneArt/" + shot.name);
  };
  const std::string png = CacheFile(shot.name);
  const std::string index = png.empty() ? std::string() : (fs::path(cacheDir_) / (shot.name + ".json")).string();

  // The cached picture, when it was made from the files as they are now.
  std::string text;
  // The file list comes from the index, so checking the cache needs no scene compile: the listed
  // files are hashed as they are now and compared with the stored key.
  if (!index.empty() && ReadWhole(index, text)) {
    std::optional<eng::Json> doc = eng::Json::Parse(text);
    std::vector<std::string> files;
    if (doc && doc->isObject() && (*doc)["files"].isArray())
      for (size_t i = 0; i < (*doc)["files"].size(); ++i) files.push_back((*doc)["files"][i].asString());
    // files can only be non-empty when doc parsed, which is what makes using doc here valid.
    if (!files.empty() && doc->GetString("key") == KeyOf(shot, files)) {
      eng::TextureData img;
      std::string why;
      if (eng::LoadPng(png, img, &why) && img.width == shot.width && img.height == shot.height) {
        ++hits_;
        return asSprite(std::move(img));
      }
      Log::Warning(Str("Scene art \"", shot.name, "\": the cached picture doesn't read back (",
                       why.empty() ? "wrong size" : why, "); drawing it again"));
    }
  }

  // Reached only after the cache has failed, so a run without a renderer can still show pictures
  // kept earlier.
  if (!painter_) {
    if (!toldNoPainter_)
      Log::Info("Scene art: no renderer can draw the map pictures in this run; the menus keep their drawn pictures");
    toldNoPainter_ = true;
    return nullptr;
  }
  eng::TextureData img;
  std::vector<std::string> files;
  // The buffer size is checked along with the dimensions because the corner and dim steps index
  // rgba directly.
  if (!painter_(shot, img, files) || img.width != shot.width || img.height != shot.height ||
      img.rgba.size() != static_cast<size_t>(shot.width) * shot.height * 4) {
    Log::Warning(Str("Scene art \"", shot.name, "\" could not be drawn; the drawn stand-in stays"));
    return nullptr;
  }
  ++painted_;
  RoundCorners(img, shot.cornerRadius);
  // Darkens the three colour bytes and leaves alpha alone, so the rounded corners survive. With
  // dim 0.25 a value of 200 becomes 150. The saved PNG already holds both effects, so the cached
  // path must not apply them again.
  if (shot.dim > 0)
    for (size_t i = 0; i < img.rgba.size(); i += 4)
      for (int c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<uint8_t>(img.rgba[i + c] * (1.f - shot.dim) + 0.5f);
  // A failure in here costs only the cache; the sprite is returned all the same.
  if (!png.empty()) {
    std::error_code ec;
    fs::create_directories(cacheDir_, ec);
    std::string err;
    eng::Json doc = eng::Json::Object();
    doc.Set("key", KeyOf(shot, files));
    eng::Json& list = doc.Set("files", eng::Json::Array());
    for (const std::string& f : files) list.Push(f);
    // The picture first: an index naming a picture that isn't there yet
    // would only be drawn again.
    if (!eng::SavePng(png + ".tmp", img, &err) || (fs::rename(png + ".tmp", png, ec), ec) ||
        !WriteWhole(index, doc.Dump(1)))
      Log::Warning(Str("Scene art \"", shot.name, "\" is not kept in ", cacheDir_, ": ",
                       err.empty() ? ec.message() : err, "; it is drawn again next run"));
    else
      Log::Info(Str("Scene art \"", shot.name, "\" drawn (", shot.width, "x", shot.height, ") and kept in ", png));
  }
  return asSprite(std::move(img));
}

bool SceneArt::Paint(eng::RenderSystem& render, const SceneArtShot& shot, eng::TextureData& out,
                     std::vector<std::string>& files) {
  std::string file = eng::Content::Resolve(shot.scene, eng::AssetKind::Scene), text;
  if (file.empty() || !eng::Content::ReadFile(file, text)) {
    Log::Warning(Str("Scene art \"", shot.name, "\": scene \"", shot.scene, "\" can't be read"));
    return false;
  }
  std::optional<eng::Json> doc = eng::Json::Parse(text, nullptr, eng::Resources::ContentJsonOptions());
  if (!doc) {
    Log::Warning(Str("Scene art \"", shot.name, "\": scene \"", shot.scene, "\" is not JSON"));
    return false;
  }
  eng::ObjectTree tree;
  // The scene file is listed by hand so that it counts towards the key.
  tree.files.push_back(file);
  eng::ObjectTreeCompiler compiler(eng::ComponentRegistry::Global(), eng::Content::Relative(file),
                                   [](const std::string& path, std::vector<std::string>& errors) {
                                     return eng::Resources::LoadTemplate(path, &errors);
                                   });
  if (!compiler.CompileScene(*doc, tree)) {
    Log::Warning(Str("Scene art \"", shot.name, "\": scene \"", shot.scene, "\" has problems; not drawn"));
    return false;
  }
  // Compiled again with only the roots that draw scenery, so the picture
  // depends on their files alone (a change to the HUD or the player draws
  // no card again). Should that fail (a reference between roots), the whole
  // scene's files count.
  const eng::Json& objects = (*doc)["objects"];
  // The second compile picks JSON entries by root index, which only works while entries and roots
  // match one to one.
  if (objects.isArray() && objects.size() == tree.roots.size()) {
    eng::Json scenery = eng::Json::Object();
    eng::Json& kept = scenery.Set("objects", eng::Json::Array());
    for (size_t i = 0; i < tree.roots.size(); ++i)
      if (!HoldsCamera(tree, tree.roots[i]) && Draws(tree, tree.roots[i])) kept.Push(objects[i]);
    // A separate tree, so a failed second compile leaves the full one untouched. The scenery
    // document carries no settings; those are read from the original document below.
    eng::ObjectTree only;
    only.files.push_back(file);
    eng::ObjectTreeCompiler again(eng::ComponentRegistry::Global(), eng::Content::Relative(file),
                                  [](const std::string& path, std::vector<std::string>& errors) {
                                    return eng::Resources::LoadTemplate(path, &errors);
                                  });
    if (again.CompileScene(scenery, only)) tree = std::move(only);
  }
  files.clear();
  AddFiles(tree, files);
  eng::TemplatePtr extras;
  if (!shot.extras.empty()) {
    extras = eng::Resources::LoadTemplate(shot.extras);
    if (!extras) {
      Log::Warning(Str("Scene art \"", shot.name, "\": template \"", shot.extras, "\" can't be used; not drawn"));
      return false;
    }
    AddFiles(extras->tree(), files);
  }
  eng::RenderSettings look;
  ReadSceneSettings((*doc)["settings"], shot.scene, look);
  // Must follow ReadSceneSettings, which resets look to the defaults before filling it.
  if (shot.exposure > 0) look.exposure = shot.exposure;
  look.msaaSamples = 0;

  // A World of its own, gone when this returns: the running one never sees it.
  eng::World world;
  world.BeginConstruction();
  // SceneryOf removes the scene's own cameras with the other components, so the one created next
  // is the only camera in this World.
  eng::BuildObjectTree(world, SceneryOf(tree), nullptr);
  if (extras) eng::BuildObjectTree(world, SceneryOf(extras->tree()), nullptr);
  eng::GameObject* camObj = world.CreateObject("SceneArtCamera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->fieldOfView = shot.fieldOfView;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 400.f;
  cam->clearFlags = eng::CameraClear::Sky;
  camObj->transform()->SetPosition(shot.eye);
  // The position is set first because the direction to the target depends on it.
  camObj->transform()->LookAt(shot.target);
  world.EndConstruction();
  return render.Capture(world, shot.width, shot.height, look, out);
}

}  // namespace outbreak
