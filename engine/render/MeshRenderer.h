#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat)
      : mesh(std::move(m)), sharedMaterial(std::move(mat)) {}

  std::shared_ptr<const Mesh> mesh;
  // Shared by every renderer that uses it; editing it changes them all.
  std::shared_ptr<Material> sharedMaterial;
  bool castShadows = true;
  bool receiveShadows = true;
  // A character (zombie, partner, bot): lit by the scene's character light on
  // top of its own and fogged less, so it reads against dark or foggy scenery.
  bool character = false;

  // This renderer's own material: copied from the shared one on first use, so
  // changes (a flash's alpha, a hit tint) stay on this object.
  Material* material();
  // The one drawn: the own copy when there is one, else the shared material.
  const Material* activeMaterial() const;

  // World-space box around the mesh.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> instance_;
};

}  // namespace eng
