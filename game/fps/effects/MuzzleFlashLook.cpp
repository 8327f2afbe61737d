#include "game/fps/effects/MuzzleFlashLook.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace outbreak {

namespace {

void AddQuad(eng::Mesh& m, const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, const eng::Vec3& d,
             const eng::Color& col) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.uv.insert(m.uv.end(), {eng::Vec2(0, 0), eng::Vec2(1, 0), eng::Vec2(1, 1), eng::Vec2(0, 1)});
  m.colors.insert(m.colors.end(), {col, col, col, col});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void DressMuzzleFlash(eng::MeshRenderer& renderer, const MuzzleFlashShape& shape) {
  // Undo the node's own scale so the flash has its size in metres.
  eng::Vec3 s = renderer.transform()->localScale;
  auto inv = [](float v) { return std::abs(v) > 1e-5f ? 1.f / v : 1.f; };
  const eng::Vec3 k(inv(s.x), inv(s.y), inv(s.z));

  auto mesh = std::make_shared<eng::Mesh>();
  mesh->name = "MuzzleFlash";
  const float c = shape.coreSize * 0.5f, w = shape.petalWidth * 0.5f, l = shape.petalLength;
  const eng::Color hot{1.f, 1.f, 0.92f, 1.f}, petal{1.f, 0.62f, 0.22f, 1.f};
  // The core, a little ahead of the muzzle so the barrel does not hide it.
  const float z0 = 0.01f;
  AddQuad(*mesh, eng::Vec3(-c, c, z0) * k, eng::Vec3(c, c, z0) * k, eng::Vec3(c, -c, z0) * k, eng::Vec3(-c, -c, z0) * k,
          hot);
  // Two crossed petals along the barrel's axis, starting at the muzzle.
  AddQuad(*mesh, eng::Vec3(-w, 0, 0) * k, eng::Vec3(w, 0, 0) * k, eng::Vec3(w, 0, l) * k, eng::Vec3(-w, 0, l) * k,
          petal);
  AddQuad(*mesh, eng::Vec3(0, -w, 0) * k, eng::Vec3(0, w, 0) * k, eng::Vec3(0, w, l) * k, eng::Vec3(0, -w, l) * k,
          petal);
  // A second, smaller core further out: the flame's tip.
  const float t = c * 0.6f, z1 = l * 0.55f;
  AddQuad(*mesh, eng::Vec3(-t, t, z1) * k, eng::Vec3(t, t, z1) * k, eng::Vec3(t, -t, z1) * k, eng::Vec3(-t, -t, z1) * k,
          petal);
  mesh->Commit();
  renderer.mesh = mesh;

  auto mat = eng::Material::Create(shape.color, eng::ShaderKind::Additive);
  mat->name = "MuzzleFlash";
  mat->doubleSided = true;
  mat->mainTexture = eng::Material::SoftCircleTexture();
  renderer.sharedMaterial = mat;
  renderer.castShadows = false;
  renderer.receiveShadows = false;
}

float MuzzleFlashBrightness(float alpha) {
  const float x = std::clamp(alpha / 0.45f, 0.f, 1.f);
  return x * x * x;
}

}  // namespace outbreak
