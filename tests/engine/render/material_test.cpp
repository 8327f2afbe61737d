// Materials: named colour properties, their defaults, and per-renderer copies.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace eng {
namespace {

TEST(Material, NamedColoursAndTheirDefaults) {
  Material m(ShaderKind::Additive, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(m.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
  // Both defaults are neutral: multiplying by white changes nothing, and black emission adds
  // nothing.
  EXPECT_EQ(m.GetColor("_TintColor"), Color::White());
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
  m.SetColor("_TintColor", Color(1, 1, 1, 0.45f));
  EXPECT_EQ(m.GetColor("_TintColor").a, 0.45f);
  // Multiplied channel by channel: blue is 0.6 x 1 and alpha is 1 x 0.45.
  Color d = m.drawColor();
  EXPECT_NEAR(d.b, 0.6f, 1e-6f);
  EXPECT_NEAR(d.a, 0.45f, 1e-6f) << "drawn colour is _Color x _TintColor";
  // Without a name, SetColor writes the same value that color() reads.
  m.SetColor(Color::Red());
  EXPECT_EQ(m.color(), Color::Red());
  EXPECT_TRUE(m.isTransparent());
}

TEST(Material, UnknownPropertyWarnsOnceAndGivesADefault) {
  LogCapture log;
  Material m;
  m.name = "Crate";
  EXPECT_FALSE(m.HasProperty("_RimColor"));
  EXPECT_EQ(m.GetColor("_RimColor"), Color::White());
  EXPECT_EQ(m.GetColor("_RimColor"), Color::White());
  // Two reads of the unknown name give one warning, and asking HasProperty beforehand adds none.
  // The capture has to exist before the first read to count it.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("_RimColor"));
  m.SetColor("_RimColor", Color::Blue());
  EXPECT_TRUE(m.HasProperty("_RimColor"));
  EXPECT_EQ(m.GetColor("_RimColor"), Color::Blue());
  EXPECT_NEAR(m.GetFloat("_Glossiness"), 0.15f, 1e-6f);
}

TEST(Material, RendererCopyLeavesTheSharedMaterialAlone) {
  World w;
  auto shared = Material::Create(Color::Green(), ShaderKind::Transparent);
  shared->name = "Flash";
  auto* a = w.CreateObject("A")->AddComponent<MeshRenderer>(Mesh::Quad(), shared);
  auto* b = w.CreateObject("B")->AddComponent<MeshRenderer>(Mesh::Quad(), shared);
  EXPECT_EQ(a->activeMaterial(), shared.get());
  // The first call to material() makes the copy and switches this renderer to it. Until then
  // activeMaterial() is the shared one, so code that only reads should not call material().
  Material* own = a->material();
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  own->SetColor("_TintColor", Color(1, 1, 1, 0.1f));
  EXPECT_EQ(a->activeMaterial(), own);
  EXPECT_EQ(shared->GetColor("_TintColor"), Color::White());
  EXPECT_EQ(b->activeMaterial(), shared.get());
  EXPECT_EQ(own->shader, ShaderKind::Transparent);
  EXPECT_EQ(own->name, "Flash (Instance)");
  // After the split, changes to the shared material still reach b, which never asked for a copy,
  // but no longer reach a.
  shared->SetColor(Color::Red());
  EXPECT_EQ(b->activeMaterial()->color(), Color::Red());
  EXPECT_EQ(own->color(), Color::Green());
}

}  // namespace
}  // namespace eng
