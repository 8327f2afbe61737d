/*
 * Collects triangles that are already in world space into shared vertex, batch and canvas lists,
 * where a canvas is a range of batches and a batch a range of vertices. BeginCanvas opens a range,
 * AddPolygon fills it, and EndCanvas sorts and measures it or drops it when empty. Polygons added
 * outside such a pair are ignored.
 */
#include "engine/render/WorldUi.h"

#include <algorithm>

namespace eng {

void WorldUiList::BeginCanvas(int layer, const Vec3& pivot, int order) {
  if (open_) EndCanvas();
  WorldUiCanvas c;
  c.layer = layer;
  c.pivot = pivot;
  c.bounds.center = pivot;
  c.firstBatch = static_cast<uint32_t>(batches_.size());
  canvases_.push_back(c);
  order_ = order;
  open_ = true;
}

void WorldUiList::AddPolygon(const WorldUiVertex* v, int count, const std::shared_ptr<const TextureData>& texture) {
  if (!open_ || count < 3 || count > 16) return;
  WorldUiCanvas& c = canvases_.back();
  bool join = false;
  if (batches_.size() > c.firstBatch) {
    const WorldUiBatch& last = batches_.back();
    // Joining needs the same texture and order, and a vertex range that ends where the new points
    // begin; otherwise the batch would cover vertices that are not its own.
    join = last.texture == texture && last.order == order_ && last.firstVertex + last.vertexCount == vertices_.size();
  }
  if (!join) {
    WorldUiBatch b;
    b.texture = texture;
    b.firstVertex = static_cast<uint32_t>(vertices_.size());
    b.order = order_;
    batches_.push_back(std::move(b));
  }
  for (int i = 1; i + 1 < count; ++i) {
    vertices_.push_back(v[0]);
    vertices_.push_back(v[i]);
    vertices_.push_back(v[i + 1]);
  }
  batches_.back().vertexCount += static_cast<uint32_t>(count - 2) * 3;
}

void WorldUiList::EndCanvas() {
  if (!open_) return;
  open_ = false;
  WorldUiCanvas& c = canvases_.back();
  auto first = batches_.begin() + c.firstBatch;
  c.batchCount = static_cast<uint32_t>(batches_.end() - first);
  if (c.batchCount == 0) {
    canvases_.pop_back();
    return;
  }
  std::stable_sort(first, batches_.end(),
                   [](const WorldUiBatch& a, const WorldUiBatch& b) { return a.order < b.order; });
  // The box starts inside out, so the first vertex sets both corners.
  Vec3 lo(1e30f), hi(-1e30f);
  for (auto it = first; it != batches_.end(); ++it)
    for (uint32_t i = it->firstVertex; i < it->firstVertex + it->vertexCount; ++i) {
      lo = glm::min(lo, vertices_[i].position);
      hi = glm::max(hi, vertices_[i].position);
    }
  c.bounds.center = (lo + hi) * 0.5f;
  c.bounds.extents = (hi - lo) * 0.5f;
}

}  // namespace eng
