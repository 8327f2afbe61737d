/*
 * Keeps enabled renderers in the render list, makes a private material on demand and works out
 * world bounds.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

// Once the copy exists, later changes to sharedMaterial no longer show on this renderer.
Material* MeshRenderer::material() {
  if (!instance_) {
    instance_ = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
    if (sharedMaterial) instance_->name = sharedMaterial->name + " (Instance)";
  }
  return instance_.get();
}

const Material* MeshRenderer::activeMaterial() const { return instance_ ? instance_.get() : sharedMaterial.get(); }

Bounds MeshRenderer::bounds() const {
  Bounds out;
  if (!mesh) {
    out.center = transform()->position();
    return out;
  }
  Mat4 m = transform()->localToWorldMatrix();
  Vec3 c = Vec3(m * Vec4(mesh->bounds.center, 1));
  Vec3 e(0);
  // Absolute values make every axis widen the box: a unit cube turned 45 degrees about Y gets x
  // extent 0.354 + 0.354 = 0.707.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * mesh->bounds.extents[j];
  out.center = c;
  out.extents = e;
  return out;
}

void MeshRenderer::OnEnable() { RenderList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { RenderList<MeshRenderer>::Remove(this); }

}  // namespace eng
