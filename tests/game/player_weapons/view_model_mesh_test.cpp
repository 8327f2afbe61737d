// The held model's merge: parts of one finish under one node become one
// shaded mesh that stays where the parts were and moves with its node.
#include "WeaponsFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/fps/weapons/ViewModelMesh.h"

namespace pw_test {
namespace {

MeshRenderer* Part(World& w, GameObject* parent, const char* name, Vec3 at, Vec3 size, Color c, float gloss,
                   ShaderKind shader = ShaderKind::Lit) {
  GameObject* g = w.CreateObject(name, parent);
  g->transform()->localPosition = at;
  g->transform()->localScale = size;
  auto mat = Material::Create(c, shader);
  mat->SetFloat("_Glossiness", gloss);
  return g->AddComponent<MeshRenderer>(Mesh::Box(), mat);
}

std::vector<MeshRenderer*> Drawn(GameObject* under) {
  std::vector<MeshRenderer*> out;
  for (Transform* k : under->transform()->children())
    if (auto* r = k->gameObject()->GetComponent<MeshRenderer>(); r && r->enabled()) out.push_back(r);
  return out;
}

TEST(ViewModelMeshTest, MergesEachFinishPerNodeShadesFacesAndKeepsMovingPartsApart) {
  World w{WorldOptions{kDt, true}};
  GameObject* model = w.CreateObject("Model");
  GameObject* gun = w.CreateObject("Gun", model);
  gun->transform()->localPosition = Vec3(0, 0, 1);
  const Color steel(0.4f, 0.4f, 0.5f), wood(0.6f, 0.35f, 0.2f);
  Part(w, gun, "Receiver", Vec3(0, 0, 0), Vec3(0.04f, 0.06f, 0.3f), steel, 0.55f);
  Part(w, gun, "Barrel", Vec3(0, 0.01f, 0.3f), Vec3(0.02f, 0.02f, 0.3f), steel, 0.55f);
  Part(w, gun, "Stock", Vec3(0, -0.01f, -0.25f), Vec3(0.04f, 0.08f, 0.2f), wood, 0.08f);
  MeshRenderer* lens = Part(w, gun, "Lens", Vec3(0, 0.05f, 0), Vec3(0.02f), Color::White(), 0, ShaderKind::Additive);
  GameObject* bolt = w.CreateObject("Bolt", gun);
  Part(w, bolt, "Handle", Vec3(0.03f, 0.02f, 0.05f), Vec3(0.02f, 0.01f, 0.02f), steel, 0.55f);

  auto* merge = model->AddComponent<ViewModelMesh>();
  ASSERT_TRUE(merge->merged());
  EXPECT_EQ(merge->Merge(), 0) << "merging twice";

  std::vector<MeshRenderer*> gunDraws = Drawn(gun);
  ASSERT_EQ(gunDraws.size(), 3u) << "steel, wood and the see-through lens";
  EXPECT_TRUE(lens->enabled());
  ASSERT_EQ(Drawn(bolt).size(), 1u) << "the bolt keeps a mesh of its own";
  MeshRenderer* steelMesh = nullptr;
  for (MeshRenderer* r : gunDraws)
    if (r != lens && r->mesh->vertexCount() == 2 * Mesh::Box()->vertexCount()) steelMesh = r;
  ASSERT_NE(steelMesh, nullptr) << "receiver and barrel in one mesh";
  EXPECT_FALSE(steelMesh->castShadows);
  // Where the parts were: from the receiver's back to the barrel's front, in the world.
  const Bounds b = steelMesh->bounds();
  EXPECT_NEAR(b.min().z, 1.f - 0.15f, 1e-4f);
  EXPECT_NEAR(b.max().z, 1.f + 0.45f, 1e-4f);
  EXPECT_NEAR(b.max().y, 0.03f, 1e-4f);
  // The part's colour in the vertices, brightest on top, darkest underneath;
  // the material white with a little light of its own.
  const Mesh& m = *steelMesh->mesh;
  float top = 0, bottom = 1;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    if (m.normals[i].y > 0.99f) top = std::max(top, m.colors[i].r);
    if (m.normals[i].y < -0.99f) bottom = std::min(bottom, m.colors[i].r);
  }
  EXPECT_NEAR(top, steel.r * merge->shadeTop, 0.01f);
  EXPECT_NEAR(bottom, steel.r * merge->shadeBottom, 0.01f);
  EXPECT_EQ(steelMesh->activeMaterial()->color(), Color::White());
  EXPECT_NEAR(steelMesh->activeMaterial()->emission().r, steel.r * merge->selfLight, 1e-4f);
  // The merged bolt follows its node.
  const float before = Drawn(bolt)[0]->bounds().center.z;
  bolt->transform()->localPosition.z -= 0.05f;
  EXPECT_NEAR(Drawn(bolt)[0]->bounds().center.z, before - 0.05f, 1e-4f);
}

}  // namespace
}  // namespace pw_test
