/*
 * Draws the crosshair as untextured rectangles. Strokes works them out in element space from the
 * current gap and sizes, and Populate draws that one list twice, first grown into rims and then in
 * the main colour. The public fields are read afresh on each draw, so a change shows without any
 * further call.
 */
#include "game/hud/CrosshairGraphic.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

std::vector<eng::Rect> CrosshairGraphic::Strokes(const eng::Rect& r, const eng::Mat4& toScreen) const {
  std::vector<eng::Rect> out;
  eng::Vec2 c = r.center();
  // Strokes are at least 0.5 thick, and a negative gap or length counts as 0. With the defaults
  // and the centre at (0, 0), the first arm starts at x -1.5, y -24 and is 3 by 14, ending 10 from
  // the centre.
  float t = std::max(0.5f, lineWidth), g = std::max(0.f, gap), l = std::max(0.f, armLength);
  out.push_back({c.x - t * 0.5f, c.y - g - l, t, l});  // arms
  out.push_back({c.x - t * 0.5f, c.y + g, t, l});
  out.push_back({c.x - g - l, c.y - t * 0.5f, l, t});
  out.push_back({c.x + g, c.y - t * 0.5f, l, t});
  if (dotSize > 0) out.push_back({c.x - dotSize * 0.5f, c.y - dotSize * 0.5f, dotSize, dotSize});
  if (lockVisible) {
    // The screen point back into element space.
    eng::Mat4 inv = glm::inverse(toScreen);
    eng::Vec4 p = inv * eng::Vec4(lockScreen.x, lockScreen.y, 0, 1);
    // A matrix without an inverse gives values that are not finite; the brackets are then left
    // out, while arms and dot still draw.
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      float h = lockSize * 0.5f, k = lockSize * 0.3f;
      eng::Vec2 q{p.x, p.y};
      for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
          // Each corner gets two bars running inward. At lockSize 34 the corners lie 17 from the
          // point on both axes and the bars are 10.2 long.
          float x = q.x + sx * h, y = q.y + sy * h;
          out.push_back({sx < 0 ? x : x - k, sy < 0 ? y : y - t, k, t});
          out.push_back({sx < 0 ? x : x - t, sy < 0 ? y : y - k, t, k});
        }
    }
  }
  return out;
}

void CrosshairGraphic::Populate(const eng::UiDrawContext& ctx) {
  if (!visible) return;
  const eng::Rect2D all{0, 0, 1, 1};
  std::vector<eng::Rect> strokes = Strokes(ctx.rect, ctx.matrix);
  eng::Color rim = outlineColor;
  rim.a *= ctx.alpha;
  float o = std::max(0.f, outlineWidth);
  // The rims go down before the first stroke, so no rim darkens a neighbouring stroke.
  if (o > 0 && rim.a > 0)
    for (const eng::Rect& s : strokes)
      ctx.AddRect({s.x - o, s.y - o, s.width + 2 * o, s.height + 2 * o}, all, rim, nullptr);
  eng::Color col = drawColor(ctx.alpha);
  for (const eng::Rect& s : strokes) ctx.AddRect(s, all, col, nullptr);
}

void CrosshairGraphic::Reflect(eng::ComponentRegistry& r) {
  r.Register<CrosshairGraphic>("CrosshairGraphic")
      .Field("color", &eng::Graphic::color)
      .Field("gap", &CrosshairGraphic::gap)
      .Field("armLength", &CrosshairGraphic::armLength)
      .Field("lineWidth", &CrosshairGraphic::lineWidth)
      .Field("outlineWidth", &CrosshairGraphic::outlineWidth)
      .Field("outlineColor", &CrosshairGraphic::outlineColor)
      .Field("dotSize", &CrosshairGraphic::dotSize)
      .Field("lockSize", &CrosshairGraphic::lockSize);
}

}  // namespace outbreak
