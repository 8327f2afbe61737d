/*
 * Bakes the small child parts of a model into one mesh per node and finish, once. Merge walks the
 * tree from this object; at each node MergeChildren groups the suitable children by FinishKey,
 * gathers their geometry and colours, shades the vertices through ShadeFor and hangs the result
 * under that node. The source parts stay in the tree with their renderers switched off. Since a
 * merged mesh belongs to the node its parts had, it moves with that node.
 */
#include "game/fps/weapons/ViewModelMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

// Parts with one finish merge; the key is what the drawn material depends on.
using FinishKey = std::tuple<int, int, bool, float, float, float>;

// Colour is left out of the key because it moves into the vertices. Glossiness is rounded to
// thousandths, so 0.5 and 0.5004 both give 500, while emission must match exactly.
FinishKey KeyOf(const eng::Material& m) {
  const eng::Color e = m.emission();
  return {static_cast<int>(m.shader),
          static_cast<int>(std::lround(m.GetFloat("_Glossiness") * 1000.f)),
          m.doubleSided,
          e.r,
          e.g,
          e.b};
}

// Textured and transparent parts are refused, as are parts with children; a refused part keeps its
// own renderer.
bool Mergeable(const eng::GameObject& part, const eng::MeshRenderer& r) {
  const eng::Material* m = r.activeMaterial();
  return part.activeSelf() && r.enabled() && r.mesh && m && !m->isTransparent() && !m->mainTexture &&
         part.transform()->childCount() == 0;
}

}  // namespace

// Returns an average weighted by the normal's components. For (0, 0.6, 0.8) with the default
// shades that is (0.6 * 1 + 0.8 * 0.68) / 1.4, about 0.82. A zero or NaN normal gets the side
// shade; for a unit normal the sum is at least 1, so the division holds.
float ViewModelMesh::ShadeFor(const eng::Vec3& n) const {
  const float len = glm::length(n);
  if (!(len > 1e-6f)) return shadeSide;
  const eng::Vec3 u = n / len;
  // Blend the four face brightnesses by how much the face looks each way.
  const float up = std::max(u.y, 0.f), down = std::max(-u.y, 0.f);
  const float side = std::abs(u.x), end = std::abs(u.z);
  const float sum = up + down + side + end;
  return (up * shadeTop + down * shadeBottom + side * shadeSide + end * shadeEnd) / sum;
}

// Works on a copy of the child list, because the holders created at the end become children of the
// same node. Returns the meshes made here and below; the node's own mesh is not touched.
int ViewModelMesh::MergeChildren(eng::Transform* node) {
  int made = 0;
  // Deeper nodes first, so a node's own merged parts are never merged again.
  std::vector<eng::Transform*> kids(node->children().begin(), node->children().end());
  for (eng::Transform* k : kids)
    if (k->childCount() > 0) made += MergeChildren(k);

  struct Bucket {
    eng::MeshBuilder builder;
    std::shared_ptr<eng::Material> material;
    std::vector<eng::MeshRenderer*> parts;
    eng::Vec4 mean{0};
  };
  std::map<FinishKey, Bucket> buckets;
  for (eng::Transform* k : kids) {
    eng::GameObject* part = k->gameObject();
    eng::MeshRenderer* r = part->GetComponent<eng::MeshRenderer>();
    if (!r || !Mergeable(*part, *r)) continue;
    const eng::Material& m = *r->activeMaterial();
    Bucket& b = buckets[KeyOf(m)];
    if (!b.material) {
      // The clone keeps the source material unchanged for its other users. Its colours go to white
      // because the vertices now carry them; otherwise the tint would count twice.
      b.material = m.Clone();
      b.material->SetColor("_Color", eng::Color::White());
      if (b.material->HasProperty("_TintColor")) b.material->SetColor("_TintColor", eng::Color::White());
    }
    // The local matrix brings each part into the node's space, so the holder needs no offset of
    // its own.
    b.builder.Add(*r->mesh, k->localMatrix(), m.drawColor());
    b.parts.push_back(r);
    b.mean += m.drawColor().ToVec4();
  }
  int index = 0;
  for (auto& [key, b] : buckets) {
    // One part alone gains nothing but its baked shading; merge anyway so every
    // part of the model looks the same.
    std::shared_ptr<eng::Mesh> mesh = b.builder.Build(node->gameObject()->name + "Baked");
    // Every vertex needs a colour before the shading below can multiply it.
    if (mesh->colors.size() != mesh->vertices.size()) mesh->colors.assign(mesh->vertices.size(), eng::Color::White());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      const float f = i < mesh->normals.size() ? ShadeFor(mesh->normals[i]) : shadeSide;
      eng::Color& c = mesh->colors[i];
      c = eng::Color(c.r * f, c.g * f, c.b * f, c.a);
    }
    mesh->Commit();
    if (b.material->shader == eng::ShaderKind::Lit && selfLight > 0) {
      // Each part weighs the same whatever its size, and the shading is not included. Reds of 0.2
      // and 0.6 average 0.4, so a selfLight of 0.2 adds 0.08 to the emission.
      const eng::Vec4 c = b.mean / static_cast<float>(b.parts.size()) * selfLight;
      const eng::Color own = b.material->emission();
      b.material->SetColor("_EmissionColor", eng::Color(own.r + c.x, own.g + c.y, own.b + c.z));
    }
    eng::GameObject* holder = world()->CreateObject("Baked" + std::to_string(index++), node->gameObject());
    holder->layer = node->gameObject()->layer;
    auto* out = holder->AddComponent<eng::MeshRenderer>(mesh, b.material);
    out->castShadows = false;
    // Shadow receiving is not part of the key, so the first part decides for the whole group.
    out->receiveShadows = b.parts.front()->receiveShadows;
    // This comes last, as Mergeable rejects disabled renderers; the parts' objects remain.
    for (eng::MeshRenderer* r : b.parts) r->SetEnabled(false);
    ++made;
  }
  return made;
}

int ViewModelMesh::Merge() {
  // A repeated call returns 0, not the earlier count. Calling Merge before Awake makes Awake's
  // call do nothing.
  if (merged_) return 0;
  merged_ = true;
  return MergeChildren(transform());
}

void ViewModelMesh::Awake() { Merge(); }

void ViewModelMesh::Reflect(eng::ComponentRegistry& r) {
  r.Register<ViewModelMesh>("ViewModelMesh")
      .Field("shadeTop", &ViewModelMesh::shadeTop)
      .Field("shadeSide", &ViewModelMesh::shadeSide)
      .Field("shadeEnd", &ViewModelMesh::shadeEnd)
      .Field("shadeBottom", &ViewModelMesh::shadeBottom)
      .Field("selfLight", &ViewModelMesh::selfLight);
}

}  // namespace outbreak
