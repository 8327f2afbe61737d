#pragma once
// Internal to the renderer: everything one frame will draw, worked out once
// without a GPU. Both backends take the same plan, so the null backend's
// counts are the GL backend's draw calls.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

namespace eng {

struct RenderStats;

inline constexpr int kMaxLocalLights = 8;

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  const Material* material = nullptr;
  Mat4 model{1};
  float distance = 0;  // camera to bounds centre
  bool receiveShadows = true;
  bool character = false;  // MeshRenderer::character
  Bounds bounds;           // world space
};

// Camera-facing geometry built on the CPU: particles, lines, trails.
struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  uint8_t rgba[4];
};

struct SpriteBatch {
  const Material* material = nullptr;  // may be null
  std::shared_ptr<const TextureData> texture;
  Color tint = Color::White();
  bool additive = false;
  bool ui = false;  // a world-space canvas: not fogged, like the overlay
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // triangle list
  float distance = 0;
};

struct TransparentRef {
  bool sprite = false;  // else a mesh item
  int index = 0;
  float distance = 0;
};

struct LightInfo {
  LightType type = LightType::Point;
  Vec3 position{0};
  Vec3 direction{0, 0, 1};  // where the light shines
  Vec3 color{0};            // linear, times intensity
  float range = 10;
  float cosOuter = -2, cosInner = -1;
};

struct CameraPlan {
  Camera* camera = nullptr;
  Mat4 view{1}, proj{1}, viewProj{1};
  Vec3 position{0}, forward{0, 0, 1};
  Rect2D pixelRect;  // bottom-left origin, y up (as GL's viewport)
  CameraClear clear = CameraClear::Sky;
  Color background;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparentMeshes;
  std::vector<SpriteBatch> sprites;
  std::vector<TransparentRef> transparent;  // back to front
  std::vector<SpriteVertex> spriteVertices;
  std::vector<LightInfo> lights;  // nearest local lights, at most kMaxLocalLights
};

struct ShadowPlan {
  bool enabled = false;
  Mat4 viewProj{1};  // world to light clip space
  Vec3 center{0};
  float radius = 0;
  float texelWorld = 0;  // size of one shadow texel in metres
  int size = 2048;
  std::vector<DrawItem> casters;
};

struct OverlayBatch {
  std::shared_ptr<const TextureData> texture;
  bool clipped = false;
  Rect2D clip;
  int firstQuad = 0;
  int quadCount = 0;
};

struct FramePlan {
  int width = 0, height = 0;
  float renderScale = 1.f;  // the 3D view's size relative to width x height
  bool keepFrame = true;    // drawn where ReadPixels can read it later
  RenderSettings settings;
  bool hasSun = false;
  LightInfo sun;
  std::vector<CameraPlan> cameras;
  ShadowPlan shadow;
  const DrawList2D* overlay = nullptr;
  std::vector<OverlayBatch> overlayBatches;
};

// Keeps a GPU copy of each CPU object (mesh, texture) by address. An entry
// whose object is gone, or whose address now holds a different object, is
// replaced; a new `version` asks for a fresh upload.
template <class T>
class GpuCache {
 public:
  struct Entry {
    std::weak_ptr<const T> ref;
    uint64_t version = 0;
    uint32_t handle = 0;
    bool valid = false;
  };
  using UploadFn = uint32_t (*)(void* ctx, const T& data, uint32_t existing, bool* ok);
  using ReleaseFn = void (*)(void* ctx, uint32_t handle);

  // The handle for `data` (0 when it can't be drawn); counts uploads. `valid`
  // is asked only when an upload is due, so big meshes are checked once.
  // *rejected is set when `data` failed the check in this call (so a caller
  // can report it once per version).
  uint32_t Resolve(const std::shared_ptr<const T>& data, int& uploads, bool (*valid)(const T&),
                   bool* rejected = nullptr) {
    if (!data) return 0;
    Entry& e = entries_[data.get()];
    auto same = e.ref.lock();
    if ((e.handle || e.version) && same != data) {
      if (e.handle) release_(ctx_, e.handle);
      e = Entry{};
    }
    if (e.version != data->version || !e.ref.lock()) {
      e.ref = data;
      e.version = data->version;
      e.valid = valid(*data);
      if (!e.valid && rejected) *rejected = true;
      if (e.valid) {
        bool ok = true;
        e.handle = upload_(ctx_, *data, e.handle, &ok);
        e.valid = ok;
        ++uploads;
      }
    }
    return e.valid ? e.handle : 0;
  }
  uint32_t Find(const T* data) const {
    auto it = entries_.find(data);
    return it != entries_.end() && it->second.valid ? it->second.handle : 0;
  }
  // Frees the copies of objects that no longer exist.
  void Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.ref.expired()) {
        if (it->second.handle) release_(ctx_, it->second.handle);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void ReleaseAll() {
    for (auto& [k, e] : entries_)
      if (e.handle) release_(ctx_, e.handle);
    entries_.clear();
  }
  void Bind(void* ctx, UploadFn up, ReleaseFn rel) {
    ctx_ = ctx;
    upload_ = up;
    release_ = rel;
  }
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<const T*, Entry> entries_;
  void* ctx_ = nullptr;
  UploadFn upload_ = nullptr;
  ReleaseFn release_ = nullptr;
};

// What the RenderSystem drives; the GL and null backends implement it.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  // Called before planning; may update Screen (the window was resized).
  virtual void BeginFrame() {}
  virtual void Draw(const FramePlan& plan) = 0;
  virtual bool ReadPixels(TextureData& out) = 0;
  // Draws the plan's cameras (no overlay) into a target of the plan's size
  // that never reaches the window, and reads it back. False without a GPU.
  virtual bool DrawOffscreen(const FramePlan& plan, TextureData& out) { return false; }

  GpuCache<Mesh> meshes;
  GpuCache<TextureData> textures;
};

std::unique_ptr<RenderBackend> MakeNullBackend();

}  // namespace eng
