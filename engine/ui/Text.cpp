/*
 * Lays out and draws UI text, and answers questions about its size and caret. Drawing and layout
 * queries go through EnsureBuilt, which compares the current fields with key_ and calls Rebuild
 * when something differs. Rebuild lays text out in raster pixels, converts the result to element
 * units, and leaves it in layout_, quads_ and usedSize_ for the other methods to read. Preferred
 * sizes are measured separately, with their own caches, and leave the built layout alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {
// The share of a line's free width that goes to its left; left anchors take the default 0.
float AlignX(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
  }
}
// The share of free height that goes above the text, as layout y is counted down from the top.
float AlignY(TextAnchor a) {
  switch (a) {
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
  }
}
// Size 20 at scale 1.5 rasterises at 30 pixels. The floor on the scale and the 1..256 clamp mean
// the result may differ from size * pixelScale, so callers work out the true ratio from it.
int RasterSize(int size, float pixelScale) {
  return std::clamp(static_cast<int>(std::lround(size * std::max(pixelScale, 0.01f))), 1, 256);
}
}  // namespace

std::shared_ptr<Font> Text::ResolvedFont() const { return font ? font : Font::Default(); }

TextSettings Text::SettingsFor(int size, const Rect& rect, float pixelScale) const {
  int px = RasterSize(size, pixelScale);
  // Taken from the rounded pixel size, not pixelScale, so the limits match the glyphs. Size 14 at
  // scale 1.1 gives 15 pixels, and a 140 wide rectangle becomes 140 * 15 / 14 = 150.
  float k = static_cast<float>(px) / std::max(1, size);
  TextSettings s;
  s.pixelSize = px;
  s.lineSpacing = lineSpacing;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // 1e30 stands for no limit.
  s.maxWidth = s.wrap ? std::max(0.f, rect.width) * k : 1e30f;
  s.maxHeight = verticalOverflow == VerticalWrapMode::Truncate ? std::max(0.f, rect.height) * k : 1e30f;
  return s;
}

void Text::Rebuild(const Rect& rect, float pixelScale) {
  const std::string* str = &text;
  if (!utf8::IsValid(text)) {
    if (!warnedUtf8_) {
      warnedUtf8_ = true;
      Log::Warning(Str("Text on ", gameObject()->path(), " is not valid UTF-8; bad bytes drawn as \xEF\xBF\xBD"));
    }
    // The cleaned copy lives in a member so that str still points at valid storage after this
    // block.
    sanitized_ = utf8::Sanitize(text);
    str = &sanitized_;
  }
  // This local reference keeps the font alive while f is in use.
  std::shared_ptr<Font> fontRef = ResolvedFont();
  Font& f = *fontRef;

  int size = std::max(1, fontSize);
  if (resizeTextForBestFit) {
    // Largest size whose layout fits the rectangle both ways.
    int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    int hi = std::max(lo, resizeTextMaxSize);
    int best = lo;
    // Binary search, which relies on larger sizes never fitting where smaller ones don't. From 10
    // to 40 it tries 25, then 33 if that fits or 17 if not. If nothing fits, best stays at the
    // smallest size.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      TextSettings s = SettingsFor(mid, rect, pixelScale);
      // The height limit is set even when vertical overflow is allowed, since truncation is how a
      // layout that is too tall shows itself here.
      s.maxHeight = std::max(0.f, rect.height) * (static_cast<float>(s.pixelSize) / mid);
      TextLayout l = f.Layout(*str, s);
      // The width check catches lines that are still wider than the limit, with half a raster
      // pixel of slack for rounding.
      bool fits = !l.truncated && l.width <= std::max(0.f, rect.width) * (static_cast<float>(s.pixelSize) / mid) + 0.5f;
      if (fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  usedSize_ = size;

  TextSettings s = SettingsFor(size, rect, pixelScale);
  const int px = s.pixelSize;
  const float k = static_cast<float>(px) / size;  // raster pixels per element unit
  TextLayout l = f.Layout(*str, s);

  // To element units, with the alignment applied.
  float ax = AlignX(alignment), ay = AlignY(alignment);
  // With height 100 and text 40 high, middle gives 30 and lower 60. Text taller than the rectangle
  // gives a negative offset and sticks out above.
  float blockTop = (rect.height - l.height / k) * ay;
  for (auto& line : l.lines) {
    // Must come before line.width is divided, or the scale would be applied twice.
    float dx = (rect.width - line.width / k) * ax;
    line.width /= k;
    line.baseline = line.baseline / k + blockTop;
    for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
      TextGlyph& tg = l.glyphs[static_cast<size_t>(g)];
      tg.pen = {tg.pen.x / k + dx, tg.pen.y / k + blockTop};
      tg.advance /= k;
    }
  }
  l.width /= k;
  l.height /= k;
  l.ascender /= k;
  l.descender /= k;
  l.lineHeight /= k;

  quads_.clear();
  for (const TextGlyph& g : l.glyphs) {
    if (g.face < 0 && !g.box) continue;
    Font::GlyphImage img = f.Rasterise(g.box ? -1 : g.face, g.glyphId, px);
    if (!img.texture) continue;
    float x0 = rect.xMin() + g.pen.x + img.offset.x / k;
    // Layout y grows downwards but the rectangle's grows upwards, hence the subtraction. With yMax
    // 50, pen y 20 and a scaled offset of -15, top is 45, and a quad 18 high starts at 27.
    float top = rect.yMax() - (g.pen.y + img.offset.y / k);
    float w = img.size.x / k, h = img.size.y / k;
    quads_.push_back({{x0, top - h, w, h}, img.uv, img.texture});
  }
  layout_ = std::move(l);
  built_ = true;
}

void Text::EnsureBuilt(const Rect& r, float pixelScale) {
  std::shared_ptr<Font> f = ResolvedFont();
  // Compared field by field: this runs for every text every frame.
  if (built_ && key_.text == text && key_.font == f && key_.fontSize == fontSize && key_.lineSpacing == lineSpacing &&
      key_.alignment == alignment && key_.h == horizontalOverflow && key_.v == verticalOverflow &&
      key_.bestFit == resizeTextForBestFit && key_.minSize == resizeTextMinSize && key_.maxSize == resizeTextMaxSize &&
      key_.rect == r && key_.pixelScale == pixelScale)
    return;
  // A new field that affects layout has to be added both here and in the comparison above, or
  // changing it would leave the old layout on screen.
  key_ = {text,
          std::move(f),
          fontSize,
          lineSpacing,
          alignment,
          horizontalOverflow,
          verticalOverflow,
          resizeTextForBestFit,
          resizeTextMinSize,
          resizeTextMaxSize,
          r,
          pixelScale};
  Rebuild(r, pixelScale);
}

void Text::Populate(const UiDrawContext& ctx) {
  EnsureBuilt(ctx.rect, ctx.pixelScale);
  // Colour is applied at draw time and isn't part of the key, so fades and tints don't cause a
  // rebuild.
  Color c = drawColor(ctx.alpha);
  for (const Quad& q : quads_) ctx.AddRect(q.local, q.uv, c, q.texture);
}

const TextLayout& Text::layout() {
  Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
  // Reuses the scale of the last build, so a query between frames doesn't force a layout at
  // another scale; before the first build it is 1.
  EnsureBuilt(r, built_ ? key_.pixelScale : 1.f);
  return layout_;
}

int Text::fontSizeUsed() {
  // Called to bring usedSize_ up to date; its result isn't needed.
  layout();
  return usedSize_;
}

Text::CaretSpot Text::CaretPosition(size_t byteOffset) {
  const TextLayout& l = layout();
  Rect r = key_.rect;
  CaretSpot spot;
  // With no lines there are no metrics, so the caret hangs one fontSize down from the top of the
  // rectangle.
  if (l.lines.empty()) {
    spot.x = r.xMin() + r.width * AlignX(alignment);
    spot.top = r.yMax();
    spot.bottom = r.yMax() - fontSize;
    return spot;
  }
  // Starts from the last line so that an offset at or past the end of the text lands there.
  size_t li = l.lines.size() - 1;
  for (size_t i = 0; i < l.lines.size(); ++i)
    if (byteOffset < l.lines[i].byteEnd) {
      li = i;
      break;
    }
  const TextLine& line = l.lines[li];
  float lineStart = (r.width - line.width) * AlignX(alignment);
  float pen = lineStart;
  bool found = false;
  for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
    const TextGlyph& tg = l.glyphs[static_cast<size_t>(g)];
    // Stops at the first glyph starting at or after the offset: with clusters 0, 1 and 3, offset 2
    // gives the glyph at 3. If none qualifies, pen is left after the last glyph's advance.
    if (tg.cluster >= byteOffset) {
      pen = tg.pen.x;
      found = true;
      break;
    }
    pen = tg.pen.x + tg.advance;
  }
  if (!found && line.glyphCount == 0) pen = lineStart;
  spot.x = r.xMin() + pen;
  spot.top = r.yMax() - (line.baseline - l.ascender);
  // A negative descender puts the caret's bottom below the baseline.
  spot.bottom = r.yMax() - (line.baseline - l.descender);
  return spot;
}

float Text::Preferred(bool height) const {
  // Separate entries keep alternating width and height queries from evicting each other.
  PreferredCache& c = height ? prefH_ : prefW_;
  bool wrap = height && horizontalOverflow == HorizontalWrapMode::Wrap;
  // Width is measured unwrapped, while height wraps at the current rectangle width and so has to
  // be measured again when that changes.
  float width = wrap && rectTransform() ? rectTransform()->rect().width : 1e30f;
  std::shared_ptr<Font> f = ResolvedFont();
  if (c.valid && c.text == text && c.fontSize == fontSize && c.lineSpacing == lineSpacing && c.font == f &&
      c.width == width)
    return c.value;
  TextSettings s;
  // Lays out at fontSize itself, so the result is already in element units and ignores best fit.
  s.pixelSize = std::max(1, fontSize);
  s.lineSpacing = lineSpacing;
  s.wrap = wrap;
  s.maxWidth = width;
  TextLayout l = f->Layout(text, s);
  c = {text, fontSize, lineSpacing, f, width, height ? l.height : l.width, true};
  return c.value;
}

float Text::preferredWidth() const { return Preferred(false); }
float Text::preferredHeight() const { return Preferred(true); }

}  // namespace eng
