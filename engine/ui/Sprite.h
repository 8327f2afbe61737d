#pragma once
// A picture for UI images: a rectangle of a texture, with a border for
// nine-slice scaling. Sprites come from SVG sources (rasterised once per size
// and cached) or are drawn by code.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace eng {

class Sprite {
 public:
  std::shared_ptr<const TextureData> texture;
  Rect2D rect;     // in texture pixels, origin top left
  Vec4 border{0};  // left, bottom, right, top, in texture pixels
  float pixelsPerUnit = 100.f;
  std::string name;

  Vec2 size() const { return {rect.w, rect.h}; }
  // Texture coordinates of rect (0..1, origin top left).
  Rect2D uv() const;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<const TextureData> texture, Rect2D rect, Vec4 border = Vec4(0),
                                        std::string name = "");
  // Rasterises an SVG file to width x height pixels (0 for one of them keeps
  // the picture's aspect; 0 for both uses its own size). Cached by path and
  // size. A relative path is looked up from the working folder, then under
  // content/. A missing or broken file logs an error and gives a magenta
  // stand-in, so the screen shows where the art is missing.
  static std::shared_ptr<Sprite> FromSvg(const std::string& path, int width, int height);
  // The same from SVG text (not cached).
  static std::shared_ptr<Sprite> FromSvgText(std::string_view svg, int width, int height, std::string name = "svg");

  // Drawn by code. Corners and edges are anti-aliased; rounded rectangles
  // get a border equal to the radius so they nine-slice cleanly.
  static std::shared_ptr<Sprite> Solid(Color c, int width = 4, int height = 4);
  static std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius, Color fill, float outline = 0.f,
                                             Color outlineColor = Color::White());
  static std::shared_ptr<Sprite> Circle(int diameter, Color fill);
  static std::shared_ptr<Sprite> Ring(int diameter, float thickness, Color c);
  // Any picture: shade(x, y) for pixel centres, origin top left.
  static std::shared_ptr<Sprite> FromPixels(int width, int height, const std::function<Color(float x, float y)>& shade,
                                            std::string name = "pixels");

  static void ClearCache();
};

}  // namespace eng
