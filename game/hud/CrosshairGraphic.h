#pragma once
// The crosshair picture: four arms round a centre dot, each with a dark rim
// so it reads over a bright sky as over a dark corridor. The arms part by
// `gap` (the spread the crosshair component eases toward while moving or
// firing); `lockVisible` adds corner brackets round a screen point (the aim
// point of the tracked enemy). Sizes are canvas units of a 720-high canvas,
// so it looks the same on 16:9 and 4:3. It never takes touches.
#include <vector>

#include "engine/ui/Graphic.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class CrosshairGraphic : public eng::Graphic {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float gap = 10.f;  // from the centre to the inner end of each arm
  float armLength = 14.f;
  float lineWidth = 3.f;
  float outlineWidth = 1.5f;  // dark rim round every stroke
  float dotSize = 4.f;
  float lockSize = 34.f;  // side of the bracket square
  eng::Color outlineColor{0, 0, 0, 0.6f};

  bool visible = true;
  bool lockVisible = false;
  eng::Vec2 lockScreen{0};  // screen pixels, y up, as the cameras give them

  CrosshairGraphic() { raycastTarget = false; }

  void Populate(const eng::UiDrawContext& ctx) override;
  bool HitTest(eng::Vec2, const eng::Rect&) const override { return false; }

  // The strokes of the picture in element space (arms, dot, brackets), without rims.
  std::vector<eng::Rect> Strokes(const eng::Rect& element, const eng::Mat4& toScreen) const;
};

}  // namespace outbreak
