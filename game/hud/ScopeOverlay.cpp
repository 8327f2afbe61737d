/*
 * Draws the scope view from rectangles and one generated texture. Populate asks LensRect for the
 * centred square, fills the four strips round it, lays the texture over it so that its alpha
 * leaves a round hole, and puts the reticle on top. The sizes are worked out from the element's
 * rectangle at each call.
 */
#include "game/hud/ScopeOverlay.h"

#include <algorithm>
#include <cmath>
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

// White with the lens cut out; the Graphic's colour darkens it. A soft rim
// inside the edge reads as the tube of the scope.
std::shared_ptr<const eng::TextureData> LensTexture() {
  // Built on the first call and shared by every overlay after that.
  static std::shared_ptr<const eng::TextureData> tex = [] {
    constexpr int kSize = 256;
    auto t = std::make_shared<eng::TextureData>();
    t->width = t->height = kSize;
    t->rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        float dx = (x + 0.5f) / kSize - 0.5f, dy = (y + 0.5f) / kSize - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy) * 2.f;  // 1 at the lens edge
        // Alpha is 0 up to r = 0.86 and 1 from r = 1, which also makes the square's corners
        // opaque. The next line eases both ends and leaves the middle alone: r = 0.93 gives 0.5
        // before and after it.
        float a = std::clamp((r - 0.86f) / 0.14f, 0.f, 1.f);
        a = a * a * (3.f - 2.f * a);
        uint8_t* px = &t->rgba[(y * kSize + x) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
      }
    return t;
  }();
  return tex;
}

}  // namespace

eng::Rect ScopeOverlay::LensRect(const eng::Rect& r) const {
  // For an element of 1600 x 900 at the origin and a lensSize of 0.94, the lens is 846 wide and
  // starts at (377, 27).
  float d = std::max(0.f, std::min(r.width, r.height) * lensSize);
  eng::Vec2 c = r.center();
  return {c.x - d * 0.5f, c.y - d * 0.5f, d, d};
}

void ScopeOverlay::Populate(const eng::UiDrawContext& ctx) {
  const eng::Rect& r = ctx.rect;
  eng::Color col = drawColor(ctx.alpha);
  const eng::Rect2D all{0, 0, 1, 1};
  eng::Rect lens = LensRect(r);
  // The black round the lens.
  ctx.AddRect({r.x, r.y, lens.x - r.x, r.height}, all, col, nullptr);
  ctx.AddRect({lens.xMax(), r.y, r.xMax() - lens.xMax(), r.height}, all, col, nullptr);
  // The side strips already take the full height, so these two are only as wide as the lens; an
  // overlap would look darker with a half-transparent colour.
  ctx.AddRect({lens.x, lens.yMax(), lens.width, r.yMax() - lens.yMax()}, all, col, nullptr);
  ctx.AddRect({lens.x, r.y, lens.width, lens.y - r.y}, all, col, nullptr);
  ctx.AddRect(lens, all, col, LensTexture());
  // Reticle: thin cross lines, thick posts from the edge toward the centre.
  eng::Vec2 c = lens.center();
  float d = lens.width, t = lineWidth, w = postWidth;
  ctx.AddRect({lens.x, c.y - t * 0.5f, d, t}, all, col, nullptr);
  ctx.AddRect({c.x - t * 0.5f, lens.y, t, d}, all, col, nullptr);
  // With a lens of 846 and a postGap of 0.22 each post is about 237 long and stops about 186 from
  // the centre. There are three; the lens.yMax() side has none.
  float post = d * (0.5f - postGap);
  ctx.AddRect({lens.x, c.y - w * 0.5f, post, w}, all, col, nullptr);
  ctx.AddRect({lens.xMax() - post, c.y - w * 0.5f, post, w}, all, col, nullptr);
  ctx.AddRect({c.x - w * 0.5f, lens.y, w, post}, all, col, nullptr);
}

void ScopeOverlay::Reflect(eng::ComponentRegistry& r) {
  r.Register<ScopeOverlay>("ScopeOverlay")
      .Field("color", &eng::Graphic::color)
      .Field("raycastTarget", &eng::Graphic::raycastTarget)
      .Field("lensSize", &ScopeOverlay::lensSize)
      .Field("lineWidth", &ScopeOverlay::lineWidth)
      .Field("postWidth", &ScopeOverlay::postWidth)
      .Field("postGap", &ScopeOverlay::postGap);
}

}  // namespace outbreak
