// Rendering components built from content files: every field reaches the
// component, materials made from values are each object's own, and wrong
// values refuse the file with a message naming the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/ObjectTree.h"
#include "engine/resources/Resources.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The values are picked up one by one in EveryFieldReachesItsComponent, so an edit here needs the
// matching edit there. Some entries are written in an awkward form: startLifetime has its larger
// number first, colorOverLifetime lists time 1 before time 0, and cullingMask is negative. The
// Body leaves out receiveShadows and the Trail leaves out shader, which lets the test see the
// defaults. The comment inside the JSON also has to get through the loader.
constexpr const char* kTurret = R"({
  // A sentry: a camera on the root, a body, a spot lamp, sparks, a beam and a trail.
  "name": "Turret",
  "components": [
    {"type": "Camera", "fieldOfView": 70, "nearClipPlane": 0.05, "farClipPlane": 300, "depth": 2,
     "clearFlags": "SolidColor", "backgroundColor": "#102030", "rect": [0.5, 0, 0.5, 0.25],
     "cullingMask": -2, "orthographic": false, "orthographicSize": 3}
  ],
  "children": [
    {"name": "Body", "components": [
      {"type": "MeshRenderer", "mesh": "Cylinder", "shader": "Unlit", "color": "#FF0000",
       "emissionColor": [0, 0.5, 0], "glossiness": 0.4, "doubleSided": true, "castShadows": false}
    ]},
    {"name": "Lamp", "components": [
      {"type": "Light", "lightType": "Spot", "color": [1, 0.5, 0.25], "intensity": 2.5, "range": 12,
       "spotAngle": 40, "shadows": false}
    ]},
    {"name": "Sparks", "components": [
      {"type": "ParticleSystem", "duration": 0.5, "looping": false, "rateOverTime": 0,
       "startLifetime": [0.4, 0.2], "startSpeed": [2, 6], "startSize": [0.05, 0.1], "startColor": "#FFD080",
       "gravityModifier": 1, "maxParticles": 64, "shape": "Hemisphere", "angle": 15, "radius": 0.2,
       "simulationSpace": "World", "renderMode": "Stretched", "randomSeed": 7, "stopAction": "Destroy",
       "bursts": [{"time": 0, "count": 20, "maxCount": 30}, {"time": 0.25, "count": 5, "cycles": 2, "interval": 0.1, "probability": 1}],
       "colorOverLifetime": [{"time": 1, "color": [1, 1, 1, 0]}, {"time": 0, "color": "#FFFFFF"}],
       "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0.2}],
       "shader": "Transparent", "color": "#80FF80"}
    ]},
    {"name": "Beam", "components": [
      {"type": "LineRenderer", "points": [[0, 0, 0], [0, 0, 5]], "useWorldSpace": false, "loop": true,
       "startWidth": 0.02, "endWidth": 0.04, "startColor": "#FF0000", "endColor": [1, 0, 0, 0], "shader": "Additive"}
    ]},
    {"name": "Trail", "components": [
      {"type": "TrailRenderer", "time": 0.3, "minVertexDistance": 0.05, "startWidth": 0.1, "endWidth": 0,
       "startColor": "#FFFFFF", "endColor": [1, 1, 1, 0], "emitting": false, "color": "#0000FF"}
    ]}
  ]
})";

// A changed copy: the override recolours the body and keeps its other values.
constexpr const char* kBlueTurret = R"({
  "template": "Test/Turret", "name": "BlueTurret",
  "overrides": {"Body": {"MeshRenderer": {"color": "#0000FF"}}}
})";

// Gives each test real template files on disk and a fresh world. gtest runs TearDown before it
// destroys the fixture, so the world and its objects are still alive while the cache is cleared
// and the files are deleted.
class RenderTemplates : public ::testing::Test {
 protected:
  // The order counts: the component types are registered and both files written before any test
  // loads a template, since loading needs the type names and the files. Each ofstream is a
  // temporary that closes at the end of its statement, so the text is flushed by the time it is
  // read.
  void SetUp() override {
    RegisterRenderComponents(ComponentRegistry::Global());
    // The process id keeps test processes that run at the same time from writing into, or
    // deleting, each other's folder.
    root = fs::path(OUTBREAK_TEST_BINARY_DIR) / ("render_content_" + std::to_string(getpid()));
    fs::create_directories(root / "templates/Test");
    // The path below templates, without the extension, is the name the tests load:
    // templates/Test/Turret.json becomes "Test/Turret", which is also what BlueTurret names as its
    // template.
    std::ofstream(root / "templates/Test/Turret.json") << kTurret;
    std::ofstream(root / "templates/Test/BlueTurret.json") << kBlueTurret;
    Content::SetRoot(root.string());
  }
  // Content root and resource cache are static and outlive the fixture, so both are reset here; a
  // later test could otherwise be handed a template from a folder that is gone.
  void TearDown() override {
    Content::SetRoot("");
    Resources::ClearCache();
    // The error_code overload reports a failed delete through ec instead of throwing, so a
    // leftover folder does not fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Gives null when the lookup under g finds no such name, instead of going through a null
  // transform.
  GameObject* Child(GameObject* g, const char* name) {
    Transform* t = g->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }
  fs::path root;
  World world;
};

// Compares channel by channel with a tolerance of 0.001. One step of an 8-bit channel is 1/255,
// about 0.0039, so rounding passes but a hex digit that is off by one does not. The label tells
// which colour failed, as the reported line is the same for every caller.
void ExpectColor(const Color& got, const Color& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-3f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-3f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-3f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-3f) << what;
}

// Walks the instantiated tree child by child and compares it with kTurret. Plain numbers are
// mostly compared exactly, so a field has to hold the same float as the C++ literal. Each
// component pointer is asserted before use, because a missing component should end the test with a
// message and not a crash.
TEST_F(RenderTemplates, EveryFieldReachesItsComponent) {
  std::vector<std::string> errors;
  TemplatePtr t = Resources::LoadTemplate("Test/Turret", &errors);
  ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0]);
  GameObject* g = Resources::Instantiate(world, t);
  ASSERT_NE(g, nullptr);

  auto* cam = g->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 70.f);
  EXPECT_EQ(cam->nearClipPlane, 0.05f);
  EXPECT_EQ(cam->farClipPlane, 300.f);
  EXPECT_EQ(cam->depth, 2.f);
  EXPECT_EQ(cam->orthographicSize, 3.f);
  EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
  ExpectColor(cam->backgroundColor, Color::Hex(0x102030), "backgroundColor");
  EXPECT_EQ(cam->rect.x, 0.5f);
  EXPECT_EQ(cam->rect.y, 0.f);
  EXPECT_EQ(cam->rect.w, 0.5f);
  EXPECT_EQ(cam->rect.h, 0.25f);
  // The file holds the signed number -2, whose 32-bit pattern is 0xfffffffe: bit 0 is clear and
  // the other 31 are set.
  EXPECT_EQ(cam->cullingMask, 0xfffffffeu) << "every layer but 0";

  auto* body = Child(g, "Body")->GetComponent<MeshRenderer>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mesh, Mesh::Cylinder()) << "the shared primitive, not a copy";
  ASSERT_NE(body->sharedMaterial, nullptr);
  EXPECT_EQ(body->sharedMaterial->shader, ShaderKind::Unlit) << "shader written before color is kept";
  ExpectColor(body->sharedMaterial->color(), Color(1, 0, 0, 1), "body color");
  ExpectColor(body->sharedMaterial->GetColor("_EmissionColor"), Color(0, 0.5f, 0, 1), "emission");
  EXPECT_NEAR(body->sharedMaterial->GetFloat("_Glossiness"), 0.4f, 1e-6f);
  EXPECT_TRUE(body->sharedMaterial->doubleSided);
  EXPECT_FALSE(body->castShadows);
  // The file never mentions this field, so it shows that castShadows set to false leaves its
  // neighbour at the default.
  EXPECT_TRUE(body->receiveShadows);

  auto* lamp = Child(g, "Lamp")->GetComponent<Light>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->type, LightType::Spot);
  ExpectColor(lamp->color, Color(1, 0.5f, 0.25f, 1), "light color");
  EXPECT_EQ(lamp->intensity, 2.5f);
  EXPECT_EQ(lamp->range, 12.f);
  EXPECT_EQ(lamp->spotAngle, 40.f);
  EXPECT_FALSE(lamp->shadows);

  auto* sparks = Child(g, "Sparks")->GetComponent<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  const ParticleSettings& s = sparks->settings();
  EXPECT_EQ(s.duration, 0.5f);
  EXPECT_FALSE(s.looping);
  EXPECT_EQ(s.rateOverTime, 0.f);
  EXPECT_EQ(s.startLifetime.min, 0.2f) << "[max, min] is read as the range between them";
  EXPECT_EQ(s.startLifetime.max, 0.4f);
  EXPECT_EQ(s.startSpeed.min, 2.f);
  EXPECT_EQ(s.startSpeed.max, 6.f);
  EXPECT_EQ(s.startSize.max, 0.1f);
  ExpectColor(s.startColor.min, Color::Hex(0xFFD080), "startColor");
  ExpectColor(s.startColor.max, Color::Hex(0xFFD080), "startColor");
  EXPECT_EQ(s.gravityModifier, 1.f);
  EXPECT_EQ(s.maxParticles, 64);
  EXPECT_EQ(s.shape, ParticleShape::Hemisphere);
  EXPECT_EQ(s.angle, 15.f);
  EXPECT_EQ(s.radius, 0.2f);
  EXPECT_EQ(s.simulationSpace, ParticleSpace::World);
  EXPECT_EQ(s.renderMode, ParticleRenderMode::Stretched);
  EXPECT_EQ(s.randomSeed, 7u);
  EXPECT_EQ(sparks->stopAction, ParticleStopAction::Destroy);
  // The first burst omits cycles and interval, the second writes them. Reading both shows that
  // values do not carry over from one array element to the next.
  ASSERT_EQ(s.bursts.size(), 2u);
  EXPECT_EQ(s.bursts[0].count, 20);
  EXPECT_EQ(s.bursts[0].maxCount, 30);
  EXPECT_EQ(s.bursts[0].cycles, 1) << "unwritten burst values keep their defaults";
  EXPECT_EQ(s.bursts[1].time, 0.25f);
  EXPECT_EQ(s.bursts[1].cycles, 2);
  EXPECT_EQ(s.bursts[1].interval, 0.1f);
  ASSERT_EQ(s.colorOverLifetime.size(), 2u);
  EXPECT_EQ(s.colorOverLifetime[0].time, 0.f) << "keys are put in time order";
  // The transparent key is first in the file and has time 1; after sorting it has to be the second
  // one, with its alpha of 0 still attached to its time.
  EXPECT_EQ(s.colorOverLifetime[1].color.a, 0.f);
  ASSERT_EQ(s.sizeOverLifetime.size(), 2u);
  EXPECT_EQ(s.sizeOverLifetime[1].value, 0.2f);
  ASSERT_NE(sparks->material, nullptr);
  EXPECT_EQ(sparks->material->shader, ShaderKind::Transparent);
  ExpectColor(sparks->material->color(), Color::Hex(0x80FF80), "particle tint");
  // The settings drive the simulation: the first burst fires at once.
  ASSERT_TRUE(sparks->isPlaying()) << "plays on awake";
  // With rateOverTime at 0 only bursts emit. At 0.01 s the burst at 0 has fired with 20 to 30
  // particles, the one at 0.25 s has not, and nothing has died because the shortest lifetime is
  // 0.2 s. That gives the two bounds below.
  sparks->Simulate(0.01f);
  EXPECT_GE(sparks->particleCount(), 20);
  EXPECT_LE(sparks->particleCount(), 30);

  auto* beam = Child(g, "Beam")->GetComponent<LineRenderer>();
  ASSERT_NE(beam, nullptr);
  ASSERT_EQ(beam->positionCount(), 2);
  EXPECT_EQ(beam->GetPosition(1), Vec3(0, 0, 5));
  EXPECT_FALSE(beam->useWorldSpace);
  EXPECT_TRUE(beam->loop);
  EXPECT_EQ(beam->startWidth, 0.02f);
  EXPECT_EQ(beam->endWidth, 0.04f);
  EXPECT_EQ(beam->endColor.a, 0.f);
  ASSERT_NE(beam->material, nullptr);
  EXPECT_EQ(beam->material->shader, ShaderKind::Additive);

  auto* trail = Child(g, "Trail")->GetComponent<TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->time, 0.3f);
  EXPECT_EQ(trail->minVertexDistance, 0.05f);
  EXPECT_EQ(trail->endWidth, 0.f);
  EXPECT_FALSE(trail->emitting);
  ASSERT_NE(trail->material, nullptr);
  EXPECT_EQ(trail->material->shader, ShaderKind::Transparent) << "colour alone: the default blend";
  ExpectColor(trail->material->color(), Color(0, 0, 1, 1), "trail color");
}

// Builds two turrets from one template and one from the overriding template, then looks for
// changes that spread. Painting a green must leave b red, and the blue override must reach neither
// the others nor a turret made afterwards.
TEST_F(RenderTemplates, MaterialsFromValuesAreEachObjectsOwn) {
  GameObject* a = Resources::Instantiate(world, Resources::LoadTemplate("Test/Turret"));
  GameObject* b = Resources::Instantiate(world, Resources::LoadTemplate("Test/Turret"));
  GameObject* blue = Resources::Instantiate(world, Resources::LoadTemplate("Test/BlueTurret"));
  ASSERT_TRUE(a && b && blue);
  auto* ma = Child(a, "Body")->GetComponent<MeshRenderer>();
  auto* mb = Child(b, "Body")->GetComponent<MeshRenderer>();
  auto* mblue = Child(blue, "Body")->GetComponent<MeshRenderer>();
  ASSERT_NE(ma->sharedMaterial, mb->sharedMaterial);
  // Writes through sharedMaterial in place, which is the change that would show up on b if both
  // pointed at one material.
  ma->sharedMaterial->SetColor(Color(0, 1, 0, 1));
  ExpectColor(mb->sharedMaterial->color(), Color(1, 0, 0, 1), "another instance");

  // The override changes only the colour of its own copy.
  ExpectColor(mblue->sharedMaterial->color(), Color(0, 0, 1, 1), "override");
  // Shader and doubleSided come from the base turret, as the override names only color; a material
  // rebuilt from the override alone would lose them.
  EXPECT_EQ(mblue->sharedMaterial->shader, ShaderKind::Unlit);
  EXPECT_TRUE(mblue->sharedMaterial->doubleSided);
  // Instantiated last on purpose of order: by now one instance was repainted and the override
  // applied, so a red body means neither wrote into the template.
  GameObject* again = Resources::Instantiate(world, Resources::LoadTemplate("Test/Turret"));
  ExpectColor(Child(again, "Body")->GetComponent<MeshRenderer>()->sharedMaterial->color(), Color(1, 0, 0, 1),
              "the template after the override");
}

// One refused component and the fragments its message must hold. The fragments are searched
// separately, so their order and the words between them are free to change.
struct BadValue {
  const char* component;            // a component JSON object
  std::vector<const char*> expect;  // all in one error line
};

// Runs each bad component through the compiler alone, with no files and no world. Most rows check
// that the message names the field and what was expected, and array rows also the element, such as
// "element 1" for the misspelt "tme" after a good burst.
TEST(RenderComponentFields, WrongValuesAreRefusedByName) {
  // A local registry holds just the render components, so the result does not depend on what other
  // tests put into the global one.
  ComponentRegistry registry;
  RegisterRenderComponents(registry);
  const BadValue cases[] = {
      {R"({"type": "MeshRenderer", "mesh": "Donut"})",
       {"MeshRenderer", "\"mesh\"", "PrimitiveType (Box, Sphere, Capsule, Cylinder, Plane, Quad)", "Donut"}},
      {R"({"type": "MeshRenderer", "mesh": 9})", {"\"mesh\"", "PrimitiveType"}},
      {R"({"type": "MeshRenderer", "shader": "Glass"})",
       {"\"shader\"", "ShaderKind (Lit, Unlit, Transparent, Additive)"}},
      {R"({"type": "MeshRenderer", "color": "red"})", {"\"color\"", "red"}},
      {R"({"type": "Light", "lightType": "Laser"})",
       {"Light", "\"lightType\"", "LightType (Directional, Point, Spot)"}},
      {R"({"type": "Light", "intensity": "bright"})", {"\"intensity\"", "float"}},
      {R"({"type": "Camera", "clearFlags": "Skybox"})",
       {"Camera", "\"clearFlags\"", "CameraClear (Sky, SolidColor, DepthOnly, Nothing)"}},
      {R"({"type": "Camera", "rect": [0, 0, 1]})", {"\"rect\"", "Vec4"}},
      {R"({"type": "Camera", "cullingMask": 1.5})", {"\"cullingMask\"", "int"}},
      {R"({"type": "ParticleSystem", "startLifetime": 2})", {"ParticleSystem", "\"startLifetime\"", "Vec2"}},
      {R"({"type": "ParticleSystem", "shader": "Lit"})", {"\"shader\"", "BlendMode (Transparent, Additive)"}},
      {R"({"type": "ParticleSystem", "shape": "Donut"})", {"\"shape\"", "ParticleShape"}},
      {R"({"type": "ParticleSystem", "simulationSpace": "Global"})",
       {"\"simulationSpace\"", "ParticleSpace (Local, World)"}},
      {R"({"type": "ParticleSystem", "renderMode": "Mesh"})", {"\"renderMode\"", "ParticleRenderMode"}},
      {R"({"type": "ParticleSystem", "stopAction": "Explode"})", {"\"stopAction\"", "ParticleStopAction"}},
      {R"({"type": "ParticleSystem", "maxParticles": 10.5})", {"\"maxParticles\"", "whole number"}},
      {R"({"type": "ParticleSystem", "bursts": {"time": 0}})", {"\"bursts\"", "an array of ParticleBurst"}},
      {R"({"type": "ParticleSystem", "bursts": [[0, 10]]})", {"\"bursts\"", "element 0", "a burst"}},
      {R"({"type": "ParticleSystem", "bursts": [{"time": 0}, {"tme": 1}]})",
       {"element 1", "unknown key \"tme\"", "probability"}},
      {R"({"type": "ParticleSystem", "bursts": [{"count": -5}]})", {"\"count\"", "at least 0", "-5"}},
      {R"({"type": "ParticleSystem", "bursts": [{"cycles": 100000}]})", {"\"cycles\"", "1..1000"}},
      {R"({"type": "ParticleSystem", "bursts": [{"cycles": 0}]})", {"\"cycles\"", "1..1000"}},
      {R"({"type": "ParticleSystem", "bursts": [{"probability": 1.5}]})", {"\"probability\"", "0..1"}},
      {R"({"type": "ParticleSystem", "bursts": [{"time": "soon"}]})", {"\"time\"", "float", "soon"}},
      {R"({"type": "ParticleSystem", "colorOverLifetime": [{"time": 2, "color": [1, 1, 1]}]})",
       {"\"colorOverLifetime\"", "\"time\"", "0..1"}},
      {R"({"type": "ParticleSystem", "colorOverLifetime": [{"time": 0}]})",
       {"\"colorOverLifetime\"", "missing \"color\""}},
      {R"({"type": "ParticleSystem", "colorOverLifetime": [{"time": 0, "color": "#GG0000"}]})",
       {"\"color\"", "#GG0000"}},
      {R"({"type": "ParticleSystem", "sizeOverLifetime": [[0, 1]]})", {"\"sizeOverLifetime\"", "element 0", "a key"}},
      {R"({"type": "ParticleSystem", "sizeOverLifetime": [{"value": 1}]})", {"missing \"time\""}},
      {R"({"type": "LineRenderer", "points": [[0, 0]]})", {"LineRenderer", "\"points\"", "Vec3"}},
      {R"({"type": "LineRenderer", "shader": "Unlit"})", {"\"shader\"", "BlendMode"}},
      {R"({"type": "TrailRenderer", "time": "long"})", {"TrailRenderer", "\"time\"", "float"}},
  };
  for (const BadValue& c : cases) {
    // Wraps the case as the only component of an object named Fx, so a row has to be one complete
    // JSON object.
    std::string text = std::string(R"({"name": "Fx", "components": [)") + c.component + "]}";
    auto doc = Json::Parse(text);
    // Each row must be valid JSON. Otherwise the parser would refuse it and the field checks would
    // never run.
    ASSERT_TRUE(doc) << text;
    // The callback that looks up other templates returns an empty pointer; no row names a
    // template, so none is needed.
    ObjectTreeCompiler compiler(registry, "fx.json",
                                [](const std::string&, std::vector<std::string>&) { return TemplatePtr(); });
    ObjectTree tree;
    EXPECT_FALSE(compiler.CompileTemplate(*doc, "Fx", tree)) << c.component;
    // Exactly one error: a wrong value must not set off follow-up messages. It is an assert
    // because the next line reads element 0, which does not exist in an empty list.
    ASSERT_EQ(compiler.errors().size(), 1u) << c.component;
    const std::string& line = compiler.errors()[0];
    for (const char* part : c.expect) EXPECT_NE(line.find(part), std::string::npos) << part << "\n  in: " << line;
  }
}

}  // namespace
}  // namespace eng
