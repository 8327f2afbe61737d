#pragma once
// Turns a first-person model built from many small boxes into a few meshes:
// under every node, the plain child parts that share a finish (shader,
// glossiness, emission) become one mesh with the parts' colours in its
// vertices, lit from above by a little baked shading (tops bright, sides a
// step darker, undersides dark), so a gun reads as metal, wood and polymer
// even in a dark map. Parts that move on their own (slide, bolt, magazine,
// arms) are nodes of their own, so the animation keeps working; see-through
// parts (lenses, flashes) and parts with children stay as they are.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class ComponentRegistry;
class Mesh;
class Transform;
}  // namespace eng

namespace outbreak {

class ViewModelMesh : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  // Brightness of a face by where it looks (multiplies the part's colour).
  float shadeTop = 1.f;
  float shadeSide = 0.8f;
  float shadeEnd = 0.68f;
  float shadeBottom = 0.5f;
  // A share of each finish's mean colour it gives off itself, so the weapon in
  // hand still reads on the darkest map (a view model's own fill light).
  float selfLight = 0.2f;

  void Awake() override;

  // Merges now (Awake does it once); returns the meshes made.
  int Merge();
  bool merged() const { return merged_; }

  // The baked brightness of a face with this normal (model space, +Y up).
  float ShadeFor(const eng::Vec3& normal) const;

 private:
  int MergeChildren(eng::Transform* node);
  bool merged_ = false;
};

}  // namespace outbreak
