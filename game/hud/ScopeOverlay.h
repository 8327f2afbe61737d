#pragma once
// The scope picture shown while aiming through a scoped rifle: black round a
// centred circular lens with a reticle. Drawn by code so the lens stays round
// on any window shape (16:9, 4:3) while the black fills the rest. It never
// takes touches: the look pad under it does.
#include <memory>

#include "engine/ui/Graphic.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ScopeOverlay : public eng::Graphic {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  float lensSize = 0.94f;  // lens diameter, share of the shorter side
  float lineWidth = 2.f;   // reticle line, canvas units
  float postWidth = 7.f;   // the thick outer posts of the reticle
  float postGap = 0.22f;   // posts stop this share of the lens from the centre

  ScopeOverlay() { raycastTarget = false; }

  void Populate(const eng::UiDrawContext& ctx) override;
  bool HitTest(eng::Vec2, const eng::Rect&) const override { return false; }

  // Where the lens lies in the element's own space.
  eng::Rect LensRect(const eng::Rect& element) const;
};

}  // namespace outbreak
