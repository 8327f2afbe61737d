/*
 * Turns UI images into textured quads, for the 2D draw list or for a canvas placed in the world.
 * Image::Populate works in element space: it picks rectangles and texture parts for its type and
 * hands each to UiDrawContext::AddRect, which maps the corners through the context's matrix. The
 * draw list path passes the mask along with the quad, while the world path cuts the quad to the
 * mask itself. Rectangles have y up and textures v down, hence the reversed orders below.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

// With screenHeight 600 a y-up 150 becomes 450. Under a world-space canvas the height is 0, so y
// is merely negated.
Vec2 UiDrawContext::ToScreen(Vec2 local) const {
  Vec4 p = matrix * Vec4(local, 0.f, 1.f);
  return {p.x, screenHeight - p.y};
}

namespace {

struct ClipPoint {
  Vec3 p;
  Vec2 uv;
};

// Keeps the part of a convex polygon where `side` >= 0 (side is linear in p).
template <class F>
int ClipAgainst(const ClipPoint* in, int n, ClipPoint* out, F side) {
  // Walks the edges a to b, keeping each inside corner and adding a point where an edge crosses
  // the border. `out` must not be `in`, and for a convex polygon it needs room for n + 1 points.
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % n];
    float da = side(a.p), db = side(b.p);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) {
      // The signs differ here, so da - db is not zero. With da 3 and db -1, t is 0.75; position
      // and uv are cut at the same fraction, so the picture does not shift.
      float t = da / (da - db);
      out[m++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
    }
  }
  return m;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }

}  // namespace

void UiDrawContext::AddWorldRect(const Rect& r, const Rect2D& uv, Color c,
                                 const std::shared_ptr<const TextureData>& tex) const {
  // A quad clipped by four edges has at most eight corners.
  ClipPoint a[12], b[12];
  const Vec2 corners[4] = {{r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}, {r.xMin(), r.yMin()}};
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
  for (int i = 0; i < 4; ++i) a[i] = {Vec3(matrix * Vec4(corners[i], 0.f, 1.f)), uvs[i]};
  int n = 4;
  if (clipped) {
    // The mask box is kept y down like the screen's; back to canvas space (y up).
    float x0 = clip.x, x1 = clip.x + clip.w, y0 = -(clip.y + clip.h), y1 = -clip.y;
    // The passes swap buffers, since input and output must differ; four of them leave the result
    // in `a`, which the vertex loop reads.
    n = ClipAgainst(a, n, b, [&](const Vec3& p) { return p.x - x0; });
    n = ClipAgainst(b, n, a, [&](const Vec3& p) { return x1 - p.x; });
    n = ClipAgainst(a, n, b, [&](const Vec3& p) { return p.y - y0; });
    n = ClipAgainst(b, n, a, [&](const Vec3& p) { return y1 - p.y; });
    if (n < 3) return;
  }
  WorldUiVertex v[12];
  const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (int i = 0; i < n; ++i) {
    v[i].position = Vec3(canvasToWorld * Vec4(a[i].p, 1.f));
    v[i].uv = a[i].uv;
    std::copy(rgba, rgba + 4, v[i].rgba);
  }
  world->AddPolygon(v, n, tex);
}

void UiDrawContext::AddRect(const Rect& r, const Rect2D& uv, Color c,
                            const std::shared_ptr<const TextureData>& tex) const {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  if (world) {
    AddWorldRect(r, uv, c, tex);
    return;
  }
  Quad2D q;
  q.pos[0] = ToScreen({r.xMin(), r.yMax()});
  q.pos[1] = ToScreen({r.xMax(), r.yMax()});
  q.pos[2] = ToScreen({r.xMax(), r.yMin()});
  q.pos[3] = ToScreen({r.xMin(), r.yMin()});
  if (clipped) {
    // The test uses the quad's bounding box, so a rotated quad may pass without touching the mask;
    // the clip rectangle stored with it still applies.
    Vec2 lo = q.pos[0], hi = q.pos[0];
    for (int i = 1; i < 4; ++i) {
      lo = glm::min(lo, q.pos[i]);
      hi = glm::max(hi, q.pos[i]);
    }
    // Wholly outside the mask: nothing to draw (long scroll lists).
    if (hi.x <= clip.x || hi.y <= clip.y || lo.x >= clip.x + clip.w || lo.y >= clip.y + clip.h) return;
    q.clipped = true;
    q.clip = clip;
  }
  q.uv[0] = {uv.x, uv.y};
  q.uv[1] = {uv.x + uv.w, uv.y};
  q.uv[2] = {uv.x + uv.w, uv.y + uv.h};
  q.uv[3] = {uv.x, uv.y + uv.h};
  q.color = c;
  q.texture = tex;
  list->Add(q);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  Canvas* c = GetComponentInParent<Canvas>();
  return c ? c->rootCanvas() : nullptr;
}

Color Graphic::drawColor(float alpha) const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
}

void Graphic::Awake() { RectTransform::Of(gameObject()); }

// ---- Image -----------------------------------------------------------------

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = rectTransform()) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->rect.w);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->rect.h);
  }
}

float Image::preferredWidth() const { return sprite ? sprite->rect.w : 0.f; }
float Image::preferredHeight() const { return sprite ? sprite->rect.h : 0.f; }

Rect Image::AspectFit(const Rect& r) const {
  if (!preserveAspect || !sprite || sprite->rect.w <= 0 || sprite->rect.h <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  // A 200 by 100 sprite in a 100 by 100 rectangle has the larger ratio: the width stays 100, the
  // height becomes 50 and y moves by 25 to centre it.
  float spriteAspect = sprite->rect.w / sprite->rect.h;
  float rectAspect = r.width / r.height;
  Rect out = r;
  if (spriteAspect > rectAspect) {
    out.height = r.width / spriteAspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  } else {
    out.width = r.height * spriteAspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  }
  return out;
}

void Image::Populate(const UiDrawContext& ctx) {
  Color c = drawColor(ctx.alpha);
  std::shared_ptr<const TextureData> tex = sprite ? sprite->texture : nullptr;
  Rect2D uv = sprite ? sprite->uv() : Rect2D{0, 0, 1, 1};
  const Rect& r = ctx.rect;

  // Without a sprite a sliced image is a plain rectangle; a filled one still fills.
  if (type == Type::Simple || (type == Type::Sliced && !sprite)) {
    ctx.AddRect(AspectFit(r), uv, c, tex);
    return;
  }

  if (type == Type::Filled) {
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    Rect box = AspectFit(r);
    Rect part = box;
    Rect2D puv = uv;
    // The uv is cut by the same fraction as the rectangle, so the picture is uncovered, not
    // squeezed. Filling 0.25 of a 100 wide box from the right draws x 75 to 100 with the last
    // quarter of the uv.
    if (fillMethod == FillMethod::Horizontal) {
      part.width = box.width * amount;
      puv.w = uv.w * amount;
      if (fillOrigin == 1) {
        part.x = box.xMax() - part.width;
        puv.x = uv.x + uv.w - puv.w;
      }
    } else {
      part.height = box.height * amount;
      puv.h = uv.h * amount;
      // Texture rows run top to bottom: a bottom-up fill shows the lower rows.
      if (fillOrigin == 1) {
        part.y = box.yMax() - part.height;
      } else {
        puv.y = uv.y + uv.h - puv.h;
      }
    }
    ctx.AddRect(part, puv, c, tex);
    return;
  }

  // Sliced: corners keep their size, edges stretch along one axis, the centre both.
  float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f;
  // The sprite is not null here, since a sliced image without one returned above. With a
  // multiplier of 2 a 20 pixel border covers 10 units, while the texture coordinates below still
  // use 20.
  Vec4 b = sprite->border / ppu;  // left, bottom, right, top in element units
  float bw = b.x + b.z, bh = b.y + b.w;
  // Borders wider than the rectangle shrink together.
  float sx = bw > r.width && bw > 0 ? r.width / bw : 1.f;
  // Borders of 20 and 20 in a height of 30 get the factor 0.75, so 15 each; the middle row is then
  // empty and AddRect drops it.
  float sy = bh > r.height && bh > 0 ? r.height / bh : 1.f;
  float xs[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
  const Rect2D& sr = sprite->rect;
  float tw = sprite->texture ? static_cast<float>(sprite->texture->width) : sr.w;
  float th = sprite->texture ? static_cast<float>(sprite->texture->height) : sr.h;
  if (tw <= 0 || th <= 0) return;
  // Texture coordinates; v grows downward, so the bottom border is at the end.
  float us[4] = {sr.x / tw, (sr.x + sprite->border.x) / tw, (sr.x + sr.w - sprite->border.z) / tw, (sr.x + sr.w) / tw};
  float vs[4] = {(sr.y + sr.h) / th, (sr.y + sr.h - sprite->border.y) / th, (sr.y + sprite->border.w) / th, sr.y / th};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      if (xi == 1 && yi == 1 && !fillCenter) continue;
      Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
      // ys rises while vs falls, so the cell's rectangle starts at its upper edge, vs[yi + 1], and
      // its height stays positive.
      Rect2D cuv{us[xi], vs[yi + 1], us[xi + 1] - us[xi], vs[yi] - vs[yi + 1]};
      ctx.AddRect(cell, cuv, c, tex);
    }
}

}  // namespace eng
