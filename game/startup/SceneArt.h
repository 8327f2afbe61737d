#pragma once
// Pictures of the game's own scenes for the menus: each map's card, the key
// art of the splash and the loading screen. A shot (content/data/SceneArt.json)
// names a scene, a camera and a size, and may add a template of posed models.
// The picture is drawn once, off the window, from the scene's scenery alone
// (meshes and lights; no match objects, no game code runs) and kept in the
// cache folder with the list of content files it was made from. It is used
// again while those files and the shot stay the same, and drawn again when
// any of them changes or the cached file doesn't read back whole.
//
// Without a GPU (headless runs, the null renderer) a shot that isn't cached
// gives no picture; the caller keeps its drawn stand-in (logged once).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace eng {
class RenderSystem;
class Sprite;
struct TextureData;
}  // namespace eng

namespace outbreak {

struct SceneArtShot {
  std::string name;    // the picture's name: "ZombieTeam1", "KeyArt"
  std::string scene;   // the scene whose scenery is drawn
  std::string extras;  // a template added to the scenery ("" for none)
  eng::Vec3 eye{0, 10, -20};
  eng::Vec3 target{0};
  float fieldOfView = 50.f;
  int width = 320;
  int height = 200;
  float cornerRadius = 0.f;  // pixels; rounded, see-through corners
  float exposure = 0.f;      // > 0 replaces the scene's own exposure
  float dim = 0.f;           // 0..0.9: darkened so text over it reads
};

// The shots of a shot list; problems are logged and the entry skipped.
std::vector<SceneArtShot> ReadSceneArtShots(const std::string& jsonText, const std::string& label);

class SceneArt : public eng::EngineSystem {
 public:
  // Draws one shot; false when it can't. The default draws with `render`.
  using Painter = std::function<bool(const SceneArtShot&, eng::TextureData& out, std::vector<std::string>& files)>;

  // `cacheDir` "" keeps nothing on disk. `render` may be null.
  SceneArt(std::string cacheDir, eng::RenderSystem* render);
  ~SceneArt() override;

  // The world's scene art, or null.
  static SceneArt* Of(eng::World& world);

  // Shots from content/data/SceneArt.json (read on first use).
  const std::vector<SceneArtShot>& shots();
  void SetShots(std::vector<SceneArtShot> shots) {
    shots_ = std::move(shots);
    shotsRead_ = true;
  }
  void SetPainter(Painter p) { painter_ = std::move(p); }

  // The picture of a shot, cached or drawn now; null when there is none (an
  // unknown name, nothing can draw it). Kept for the run once made.
  std::shared_ptr<eng::Sprite> Picture(const std::string& name);
  // The picture's file in the cache folder.
  std::string CacheFile(const std::string& name) const;

  // Draws (or checks) one shot not yet looked at, so the menus find their
  // pictures ready. True while more are left.
  bool WarmUpOne();

  // How many shots were drawn, and read from the cache, in this run.
  int paintedCount() const { return painted_; }
  int cacheHits() const { return hits_; }

  // The default painter: builds the shot's scenery in a World of its own and
  // draws it with `render`. `files` receives every content file it read.
  static bool Paint(eng::RenderSystem& render, const SceneArtShot& shot, eng::TextureData& out,
                    std::vector<std::string>& files);

 private:
  const SceneArtShot* FindShot(const std::string& name);
  std::shared_ptr<eng::Sprite> Load(const SceneArtShot& shot);
  std::string KeyOf(const SceneArtShot& shot, const std::vector<std::string>& files) const;

  std::string cacheDir_;
  eng::RenderSystem* render_ = nullptr;
  Painter painter_;
  std::vector<SceneArtShot> shots_;
  bool shotsRead_ = false;
  std::map<std::string, std::shared_ptr<eng::Sprite>> made_;
  std::map<std::string, bool> tried_;
  size_t warmNext_ = 0;
  int painted_ = 0;
  int hits_ = 0;
  bool toldNoPainter_ = false;
};

}  // namespace outbreak
