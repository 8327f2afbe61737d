#pragma once
// What world-space canvases hand to the renderer each frame: triangles already
// in world space (metres), grouped per canvas. The renderer draws them in the
// see-through pass of every camera whose culling mask has the canvas' layer:
// depth-tested against the scene, without writing depth, blended, canvases
// far to near. Inside a canvas, batches keep their order (sibling order, then
// the sortingOrder of nested canvases).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace eng {

struct WorldUiVertex {
  Vec3 position;
  Vec2 uv;
  uint8_t rgba[4];  // as authored, like the overlay's colours
};

struct WorldUiBatch {
  std::shared_ptr<const TextureData> texture;  // null draws plain colour
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // triangle list
  int order = 0;             // sortingOrder of the (nested) canvas it belongs to
};

struct WorldUiCanvas {
  int layer = 0;
  Vec3 pivot{0};  // the canvas' origin: far-to-near sorting
  Bounds bounds;  // around its triangles: culling
  uint32_t firstBatch = 0;
  uint32_t batchCount = 0;
};

class WorldUiList {
 public:
  void Clear() {
    canvases_.clear();
    batches_.clear();
    vertices_.clear();
    open_ = false;
  }
  // Triangles added until EndCanvas belong to this canvas.
  void BeginCanvas(int layer, const Vec3& pivot, int order);
  // Nested canvases switch the order of what follows (and switch it back).
  void SetOrder(int order) { order_ = order; }
  int order() const { return order_; }
  // A convex polygon as a fan (3 to 16 points).
  void AddPolygon(const WorldUiVertex* v, int count, const std::shared_ptr<const TextureData>& texture);
  // Puts the canvas' batches in sortingOrder (stable) and works out its
  // bounds; a canvas that drew nothing is dropped.
  void EndCanvas();

  const std::vector<WorldUiCanvas>& canvases() const { return canvases_; }
  const std::vector<WorldUiBatch>& batches() const { return batches_; }
  const std::vector<WorldUiVertex>& vertices() const { return vertices_; }
  size_t triangleCount() const { return vertices_.size() / 3; }

 private:
  std::vector<WorldUiCanvas> canvases_;
  std::vector<WorldUiBatch> batches_;
  std::vector<WorldUiVertex> vertices_;
  int order_ = 0;
  bool open_ = false;
};

// An engine system that has world-space UI to draw (the canvas pass). The
// RenderSystem asks the World for one each frame, so the UI needs no hand-over.
class WorldUiSource {
 public:
  virtual ~WorldUiSource() = default;
  virtual const WorldUiList& worldUi() const = 0;
};

}  // namespace eng
