#include "engine/ui/Sprite.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"

namespace eng {

namespace {

std::shared_ptr<Sprite> Wrap(std::shared_ptr<TextureData> tex, std::string name, Vec4 border = Vec4(0)) {
  // The size has to be read before tex is moved into Create, which leaves the local pointer empty.
  Rect2D r{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
  return Sprite::Create(std::move(tex), r, border, std::move(name));
}

// A loud magenta square with a dark cross: art that failed to load.
std::shared_ptr<Sprite> MissingSprite(const std::string& name) {
  return Sprite::FromPixels(
      16, 16,
      [](float x, float y) {
        // At pixel centres x - y and x + y are whole numbers, so the 1.5 limit accepts -1, 0 and 1
        // and makes each diagonal three pixels wide.
        bool cross = std::abs(x - y) < 1.5f || std::abs(x + y - 16.f) < 1.5f;
        return cross ? Color(0.2f, 0, 0.2f, 1) : Color(1, 0, 1, 1);
      },
      name);
}

// Cairo gives premultiplied BGRA in native byte order; textures are straight RGBA.
void CopyCairo(cairo_surface_t* surface, TextureData& out) {
  // Pending drawing must reach the surface's memory before its pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may exceed width * 4, so rows are found through it rather than by
  // packing them.
  int stride = cairo_image_surface_get_stride(surface);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      uint32_t p = row[x];
      uint8_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
      // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Undoes the premultiplication in integers: r 64 with a 128 gives 64 * 255 / 128 = 127. The
      // cap keeps a channel larger than its alpha from wrapping when it is cast to a byte.
      o[0] = static_cast<uint8_t>(std::min(255, r * 255 / a));
      o[1] = static_cast<uint8_t>(std::min(255, g * 255 / a));
      o[2] = static_cast<uint8_t>(std::min(255, b * 255 / a));
      o[3] = a;
    }
  }
}

std::shared_ptr<Sprite> Rasterise(RsvgHandle* handle, int width, int height, const std::string& name) {
  gdouble iw = 0, ih = 0;
  // Without a usable size of its own the picture takes the requested sides, with 64 for one not
  // given. This also keeps the divisors below above zero: a request for 200x0 then gives 200x64.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) || iw <= 0 || ih <= 0) {
    iw = width > 0 ? width : 64;
    ih = height > 0 ? height : 64;
  }
  if (width <= 0 && height <= 0) {
    width = static_cast<int>(std::ceil(iw));
    height = static_cast<int>(std::ceil(ih));
  } else if (width <= 0) {
    // A 200x100 picture asked for at height 50 gets width 50 * 200 / 100 = 100. The minimum of 1
    // keeps very narrow pictures from rounding to nothing.
    width = std::max(1, static_cast<int>(std::lround(height * iw / ih)));
  } else if (height <= 0) {
    height = std::max(1, static_cast<int>(std::lround(width * ih / iw)));
  }
  constexpr int kMaxSide = 4096;
  // The limit is applied after a missing side has been derived, so it bounds that side too.
  if (width > kMaxSide || height > kMaxSide) {
    Log::Warning(Str("SVG ", name, " asked at ", width, "x", height, "; clamped to ", kMaxSide));
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* err = nullptr;
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
  std::shared_ptr<Sprite> sprite;
  if (!ok) {
    Log::Error(Str("Can't draw SVG ", name, ": ", err ? err->message : "unknown error"));
    if (err) g_error_free(err);
  } else {
    auto tex = std::make_shared<TextureData>();
    // CopyCairo takes its loop bounds from the texture, so both sides must be set before the call.
    tex->width = width;
    tex->height = height;
    CopyCairo(surface, *tex);
    sprite = Wrap(std::move(tex), name);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return sprite ? sprite : MissingSprite(name);
}

// Gives back the path unchanged if it is absolute, exists from the working folder, or is found
// nowhere; in the last case the loader then fails and reports it. The error_code overloads of
// exists keep file system errors from throwing.
std::string ResolvePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec) || fs::path(path).is_absolute()) return path;
  fs::path content = fs::path(Content::Root()) / path;
  if (fs::exists(content, ec)) return content.string();
  return path;
}

std::map<std::tuple<std::string, int, int>, std::shared_ptr<Sprite>>& Cache() {
  static std::map<std::tuple<std::string, int, int>, std::shared_ptr<Sprite>> cache;
  return cache;
}

// Coverage of a pixel by a shape given its signed distance (negative inside).
float Cover(float dist) { return Clamp01(0.5f - dist); }

// Needs r to be at most half the shorter side. For a 20x20 square with r 5, the centre gives qx =
// qy = -5 and so -5 - 5 = -10, while (20, 10) gives qx = 5, qy = -5 and so 5 - 5 = 0, right on the
// edge.
float RoundedRectDistance(float x, float y, float w, float h, float r) {
  // Distance to a rectangle of half size (w/2, h/2) with rounded corners.
  float qx = std::abs(x - w * 0.5f) - (w * 0.5f - r);
  float qy = std::abs(y - h * 0.5f) - (h * 0.5f - r);
  float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

Rect2D Sprite::uv() const {
  // With no usable texture size the full 0..1 range is returned, which avoids dividing by zero.
  if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  return {rect.x / w, rect.y / h, rect.w / w, rect.h / h};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const TextureData> texture, Rect2D rect, Vec4 border,
                                       std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->border = border;
  s->name = std::move(name);
  return s;
}

std::shared_ptr<Sprite> Sprite::FromSvg(const std::string& path, int width, int height) {
  // The key holds the path and sizes as asked for, before any lookup or derivation, so 64x0 and
  // 64x64 are separate entries even if the pixels come out equal.
  auto key = std::make_tuple(path, width, height);
  auto& cache = Cache();
  // Callers with the same key share one object, so changing its border or pixelsPerUnit shows up
  // for all of them.
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string file = ResolvePath(path);
  std::shared_ptr<Sprite> sprite;
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &err);
  if (!handle) {
    Log::Error(Str("Can't load SVG \"", path, "\": ", err ? err->message : "unreadable"));
    if (err) g_error_free(err);
    sprite = MissingSprite(path);
  } else {
    sprite = Rasterise(handle, width, height, path);
    g_object_unref(handle);
  }
  cache[key] = sprite;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromSvgText(std::string_view svg, int width, int height, std::string name) {
  GError* err = nullptr;
  // The text is passed with its length, so the view needn't end in a null character.
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
  if (!handle) {
    Log::Error(Str("Can't read SVG ", name, ": ", err ? err->message : "unreadable"));
    if (err) g_error_free(err);
    return MissingSprite(name);
  }
  auto sprite = Rasterise(handle, width, height, name);
  g_object_unref(handle);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, const std::function<Color(float, float)>& shade,
                                           std::string name) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  auto tex = std::make_shared<TextureData>();
  tex->width = width;
  tex->height = height;
  tex->rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Half a pixel is added to reach the centre, so the first call gets (0.5, 0.5).
      Color c = shade(x + 0.5f, y + 0.5f);
      uint8_t* o = &tex->rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Clamping comes before scaling, so shade may return values outside 0..1; 0.5 becomes 127.5
      // and rounds to 128.
      o[0] = static_cast<uint8_t>(std::lround(Clamp01(c.r) * 255));
      o[1] = static_cast<uint8_t>(std::lround(Clamp01(c.g) * 255));
      o[2] = static_cast<uint8_t>(std::lround(Clamp01(c.b) * 255));
      o[3] = static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255));
    }
  return Wrap(std::move(tex), std::move(name));
}

std::shared_ptr<Sprite> Sprite::Solid(Color c, int width, int height) {
  return FromPixels(
      width, height, [c](float, float) { return c; }, "solid");
}

std::shared_ptr<Sprite> Sprite::RoundedRect(int width, int height, float radius, Color fill, float outline,
                                            Color outlineColor) {
  float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
  // Half the shorter side is the largest radius that fits: a 40x20 rectangle asked for radius 15
  // gets 10.
  float r = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
  auto s = FromPixels(
      width, height,
      [=](float x, float y) {
        float d = RoundedRectDistance(x, y, w, h, r);
        float inside = Cover(d);
        if (outline <= 0) return Color(fill.r, fill.g, fill.b, fill.a * inside);
        // Adding the outline width shrinks the shape by that much. With outline 2, d = -1 gives
        // inner 0, pure outline colour, and d = -3 gives inner 1, pure fill.
        float inner = Cover(d + outline);  // coverage of the part inside the outline
        Color c{Lerp(outlineColor.r, fill.r, inner), Lerp(outlineColor.g, fill.g, inner),
                Lerp(outlineColor.b, fill.b, inner), Lerp(outlineColor.a, fill.a, inner)};
        c.a *= inside;
        return c;
      },
      "rounded");
  // The border also covers an outline thicker than the radius, and is rounded up so the nine-slice
  // cut falls on a whole pixel past the curve: 6.5 becomes 7.
  float b = std::ceil(std::max(r, outline));
  s->border = {b, b, b, b};
  return s;
}

std::shared_ptr<Sprite> Sprite::Circle(int diameter, Color fill) {
  float rad = std::max(1, diameter) * 0.5f;
  return FromPixels(
      diameter, diameter,
      [=](float x, float y) {
        // Only alpha fades at the rim; the colour stays that of the fill even where coverage is 0.
        float d = std::hypot(x - rad, y - rad) - rad;
        return Color(fill.r, fill.g, fill.b, fill.a * Cover(d));
      },
      "circle");
}

std::shared_ptr<Sprite> Sprite::Ring(int diameter, float thickness, Color c) {
  float rad = std::max(1, diameter) * 0.5f;
  return FromPixels(
      diameter, diameter,
      [=](float x, float y) {
        // Measures from the ring's middle line, set in by half the thickness so the outer edge
        // meets the diameter. With diameter 20 and thickness 4 that line has radius 8, and a point
        // 9 from the centre gives |9 - 8| - 2 = -1, fully covered.
        float d = std::abs(std::hypot(x - rad, y - rad) - (rad - thickness * 0.5f)) - thickness * 0.5f;
        return Color(c.r, c.g, c.b, c.a * Cover(d));
      },
      "ring");
}

// Drops only the cache's own references: sprites held elsewhere live on, and the next FromSvg
// reads the file again and makes a new object.
void Sprite::ClearCache() { Cache().clear(); }

}  // namespace eng
