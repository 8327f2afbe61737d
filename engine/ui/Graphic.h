#pragma once
// Things a canvas draws: the Graphic base (colour, raycast target) and Image.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/WorldUi.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Canvas;

// Where a Graphic emits its quads during the canvas pass. Under a world-space
// canvas, `world` is set: "screen" below then means the canvas' own space
// (canvas units, y down, screenHeight 0) and the quads go, clipped on the CPU,
// through canvasToWorld into the world list instead of the draw list.
struct UiDrawContext {
  DrawList2D* list = nullptr;
  Mat4 matrix{1.f};      // element space -> screen pixels (y up)
  Rect rect;             // the element's rectangle in its own space
  float alpha = 1.f;     // from the canvas groups above
  bool clipped = false;  // inside a mask
  Rect2D clip;           // mask rectangle, screen pixels, y down (as in the draw list)
  float screenHeight = 0;
  float pixelScale = 1.f;  // screen pixels per element unit (vertically)
  WorldUiList* world = nullptr;
  Mat4 canvasToWorld{1.f};

  // An axis-aligned rectangle of element space with a texture sub-rectangle.
  void AddRect(const Rect& local, const Rect2D& uv, Color c, const std::shared_ptr<const TextureData>& tex) const;
  Vec2 ToScreen(Vec2 local) const;  // y down

 private:
  void AddWorldRect(const Rect& local, const Rect2D& uv, Color c, const std::shared_ptr<const TextureData>& tex) const;
};

// Preferred sizes for the layout groups. -1 means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // Multiplied over color when drawn; the colour transitions of buttons and
  // the like set it, so game code keeps its own colour.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  Color drawColor(float alpha) const;

  void Awake() override;

  // Emits this element's quads.
  virtual void Populate(const UiDrawContext& ctx) {}
  // Whether a point of element space hits this graphic (the rectangle by default).
  virtual bool HitTest(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

 private:
  Color tint_ = Color::White();
};

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };
  // fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top.

  std::shared_ptr<Sprite> sprite;  // none draws a plain rectangle of color
  Type type = Type::Simple;
  bool preserveAspect = false;  // Simple and Filled
  bool fillCenter = true;       // Sliced
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.f;
  float pixelsPerUnitMultiplier = 1.f;  // Sliced: border pixels per canvas unit

  // Sizes the rectangle to the sprite.
  void SetNativeSize();

  void Populate(const UiDrawContext& ctx) override;

  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  Rect AspectFit(const Rect& r) const;
};

}  // namespace eng
