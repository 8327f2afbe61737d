#pragma once
// What the UI hands to the renderer each frame: textured, tinted quads in
// screen pixels (origin top left, y down), drawn in order over the 3D view.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A picture kept on the CPU. The renderer uploads it the first time it is
// drawn and again whenever `version` changes.
struct TextureData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
  uint64_t version = 1;
  bool linearFilter = true;
};

struct Rect2D {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

struct Quad2D {
  Vec2 pos[4];  // corners: top-left, top-right, bottom-right, bottom-left
  Vec2 uv[4];
  Color color;
  std::shared_ptr<const TextureData> texture;  // null draws plain colour
  bool clipped = false;
  Rect2D clip;  // scissor rectangle in screen pixels when clipped
};

class DrawList2D {
 public:
  void Clear() { quads_.clear(); }
  void Add(const Quad2D& q) { quads_.push_back(q); }
  // Axis-aligned quad covering `r` with the whole texture (or a uv sub-rectangle).
  void AddRect(const Rect2D& r, const Color& c, std::shared_ptr<const TextureData> tex = nullptr,
               Rect2D uv = {0, 0, 1, 1});
  const std::vector<Quad2D>& quads() const { return quads_; }

 private:
  std::vector<Quad2D> quads_;
};

inline void DrawList2D::AddRect(const Rect2D& r, const Color& c, std::shared_ptr<const TextureData> tex, Rect2D uv) {
  Quad2D q;
  q.pos[0] = {r.x, r.y};
  q.pos[1] = {r.x + r.w, r.y};
  q.pos[2] = {r.x + r.w, r.y + r.h};
  q.pos[3] = {r.x, r.y + r.h};
  q.uv[0] = {uv.x, uv.y};
  q.uv[1] = {uv.x + uv.w, uv.y};
  q.uv[2] = {uv.x + uv.w, uv.y + uv.h};
  q.uv[3] = {uv.x, uv.y + uv.h};
  q.color = c;
  q.texture = std::move(tex);
  quads_.push_back(std::move(q));
}

}  // namespace eng
