#pragma once
// Keeps the interface inside the screen: wider than 16:9 scales by height,
// otherwise by width. Sits beside the CanvasScaler it adjusts.
#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class UIAdaptation : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  // The match factor for a screen: 1 (height) when wider than the reference aspect, else 0 (width).
  static float MatchFor(int width, int height);
  void Start() override;
};

}  // namespace outbreak
