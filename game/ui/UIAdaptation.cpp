/*
 * Chooses in Start whether the canvas scales by width or by height; a later size change is not
 * followed here.
 */
#include "game/ui/UIAdaptation.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/data/GameConfig.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

float UIAdaptation::MatchFor(int width, int height) {
  if (height <= 0) return 0.f;
  // Cast before dividing: 2400 / 1080 in integers would give 2 instead of about 2.22.
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  return aspect > GameConfig::standard_aspect ? 1.f : 0.f;
}

void UIAdaptation::Start() {
  auto* scaler = GetComponent<eng::CanvasScaler>();
  if (!scaler) return;
  scaler->matchWidthOrHeight = MatchFor(eng::Screen::width(), eng::Screen::height());
}

void UIAdaptation::Reflect(eng::ComponentRegistry& r) { r.Register<UIAdaptation>("UIAdaptation"); }

}  // namespace outbreak
