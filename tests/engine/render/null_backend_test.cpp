// The null backend plans frames exactly as the GL one does: these counts are
// the draws a GPU would get.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/DemoScene.h"

namespace eng {
namespace {

// Each test fills a small world, steps it and reads the renderer's counters. Shadows start
// switched off and the background is a solid colour, so neither adds draws unless a test turns it
// on.
class NullRenderTest : public ::testing::Test {
 protected:
  NullRenderTest() {
    Screen::SetSize(1280, 720);
    render = world.AddOwnedSystem(RenderSystem::CreateNull());
    GameObject* c = world.CreateObject("Cam");
    c->tag = "MainCamera";
    cam = c->AddComponent<Camera>();
    cam->clearFlags = CameraClear::SolidColor;
    render->settings().shadows = false;
  }
  // Boxes share one mesh and one material. A test that needs another look must assign a new
  // material, since editing mat would change every box.
  MeshRenderer* Box(Vec3 at, int layer = 0) {
    GameObject* g = world.CreateObject("Box");
    g->layer = layer;
    g->transform()->localPosition = at;
    return g->AddComponent<MeshRenderer>(Mesh::Box(), mat);
  }
  // Steps the world once and returns a reference to the renderer's own counters, so read them
  // before the next Frame.
  const RenderStats& Frame() {
    world.Step(1 / 60.f);
    return render->stats();
  }
  World world;
  RenderSystem* render = nullptr;
  Camera* cam = nullptr;
  std::shared_ptr<Material> mat = Material::Create(Color::White());
};

// Five boxes stand at x -2 to 2, ten units ahead. The three out of view count as culled, while the
// disabled one counts as neither visible nor culled, hence 5 and 3 from nine boxes.
TEST_F(NullRenderTest, CountsWhatIsInViewAndTheDrawsItNeeds) {
  for (int i = 0; i < 5; ++i) Box({i - 2.f, 0, 10});
  Box({0, 0, -10});   // behind
  Box({500, 0, 10});  // far off to the side
  Box({0, 0, 2000});  // past the far plane
  MeshRenderer* off = Box({0, 0, 8});
  off->SetEnabled(false);
  const RenderStats& st = Frame();
  EXPECT_TRUE(render->isNull());
  EXPECT_EQ(st.cameras, 1);
  EXPECT_EQ(st.visibleObjects, 5);
  EXPECT_EQ(st.culledObjects, 3);
  EXPECT_EQ(st.drawCalls, 5);
  // A box has six faces of two triangles, so 12 each and 60 in all.
  EXPECT_EQ(st.triangles, 5 * 12);
  EXPECT_EQ(st.meshUploads, 1) << "one shared box mesh";
  EXPECT_EQ(Frame().meshUploads, 0);
  EXPECT_EQ(render->stats().frame, 2);

  cam->clearFlags = CameraClear::Sky;
  EXPECT_EQ(Frame().drawCalls, 6) << "the sky is one more draw";
}

// Layer 8 is taken from the main camera's mask and given to the second camera alone. Counts are
// summed over cameras: each sees one box, giving 2 visible and 2 draws, and the depth-only clear
// adds none.
TEST_F(NullRenderTest, CullingMaskLayersAndSecondCamera) {
  Box({0, 0, 10}, 0);
  Box({1, 0, 10}, 8);
  cam->cullingMask = ~(1u << 8);
  EXPECT_EQ(Frame().visibleObjects, 1);
  GameObject* g = world.CreateObject("WeaponCam");
  Camera* weapon = g->AddComponent<Camera>();
  weapon->depth = 1;
  weapon->clearFlags = CameraClear::DepthOnly;
  weapon->cullingMask = 1u << 8;
  const RenderStats& st = Frame();
  EXPECT_EQ(st.cameras, 2);
  EXPECT_EQ(st.visibleObjects, 2);
  EXPECT_EQ(st.drawCalls, 2);
}

// Four boxes, two casters: castShadows rules out one and the transparent material another. The box
// behind is not visible but still casts, so three visible draws and two shadow draws make 5.
TEST_F(NullRenderTest, ShadowCastersAreExtraDraws) {
  render->settings().shadows = true;
  render->settings().shadowDistance = 40;
  GameObject* sun = world.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  auto* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  Box({0, 0, 10});
  Box({-3, 0, 10})->castShadows = false;
  auto* glass = Box({3, 0, 10});
  glass->sharedMaterial = Material::Create(Color(1, 1, 1, 0.3f), ShaderKind::Transparent);
  Box({0, 0, -10});  // behind the camera, yet its shadow can fall into view
  const RenderStats& st = Frame();
  EXPECT_EQ(st.visibleObjects, 3);
  EXPECT_EQ(st.shadowCasters, 2);
  EXPECT_EQ(st.drawCalls, 3 + 2);
  EXPECT_EQ(st.lights, 1);
  l->shadows = false;
  EXPECT_EQ(Frame().shadowCasters, 0);
}

// A batch ends when the texture or the clip changes. The eight quads fall into plain, texA, texB,
// texB clipped to 50 and texB clipped to 20, which makes 5.
TEST_F(NullRenderTest, OverlayBatchesFollowTextureAndClipChanges) {
  auto texA = std::make_shared<TextureData>();
  texA->width = texA->height = 2;
  // 2 x 2 pixels of 4 bytes each.
  texA->rgba.assign(16, 255);
  // Same pixels but a separate object, so it gets its own upload and batch.
  auto texB = std::make_shared<TextureData>(*texA);
  DrawList2D& d = render->overlay();
  d.AddRect({0, 0, 10, 10}, Color::White());
  d.AddRect({10, 0, 10, 10}, Color::Red());  // same batch: plain colour
  d.AddRect({0, 10, 10, 10}, Color::White(), texA);
  d.AddRect({0, 20, 10, 10}, Color::White(), texA);
  d.AddRect({0, 30, 10, 10}, Color::White(), texB);
  Quad2D q = d.quads().back();
  q.clipped = true;
  q.clip = {0, 0, 50, 50};
  d.Add(q);
  d.Add(q);
  q.clip = {0, 0, 20, 20};
  d.Add(q);
  const RenderStats& st = Frame();
  EXPECT_EQ(st.overlayQuads, 8);
  EXPECT_EQ(st.overlayBatches, 5);
  EXPECT_EQ(st.textureUploads, 2);
  EXPECT_TRUE(render->overlay().quads().empty()) << "the overlay is cleared once drawn";

  // Cached by object: the same textures again upload nothing, a new version
  // uploads once more.
  render->overlay().AddRect({0, 0, 5, 5}, Color::White(), texA);
  render->overlay().AddRect({0, 0, 5, 5}, Color::White(), texB);
  EXPECT_EQ(Frame().textureUploads, 0);
  // Raising the version is what tells the renderer that the pixels changed; the object itself is
  // the same.
  texA->version++;
  render->overlay().AddRect({0, 0, 5, 5}, Color::White(), texA);
  EXPECT_EQ(Frame().textureUploads, 1);
  // A texture freed and another made (maybe at the same address) is new.
  texA.reset();
  auto texC = std::make_shared<TextureData>(*texB);
  render->overlay().AddRect({0, 0, 5, 5}, Color::White(), texC);
  EXPECT_EQ(Frame().textureUploads, 1);
}

TEST_F(NullRenderTest, BadTextureIsDrawnPlainWithAWarning) {
  LogCapture log;
  auto bad = std::make_shared<TextureData>();
  bad->width = 64;
  bad->height = 64;
  // A 64 x 64 RGBA picture needs 16384 bytes, so 10 cannot be uploaded. The quad falls back to
  // plain colour and joins the batch before it.
  bad->rgba.resize(10);
  render->overlay().AddRect({0, 0, 5, 5}, Color::White());
  render->overlay().AddRect({0, 0, 5, 5}, Color::White(), bad);
  const RenderStats& st = Frame();
  EXPECT_EQ(st.overlayBatches, 1) << "drawn with the plain-colour quads";
  EXPECT_EQ(st.textureUploads, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a valid RGBA picture"));
}

TEST_F(NullRenderTest, BrokenMeshIsSkippedWithAWarning) {
  LogCapture log;
  auto m = std::make_shared<Mesh>();
  m->name = "Bent";
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Index 9 points past the three vertices. The mesh stands in view at z 5, so only the check on
  // its data keeps it out of the visible count.
  m->indices = {0, 1, 9};
  GameObject* g = world.CreateObject("Bad");
  g->transform()->localPosition = {0, 0, 5};
  g->AddComponent<MeshRenderer>(m, mat);
  Box({0, 0, 10});
  const RenderStats& st = Frame();
  EXPECT_EQ(st.visibleObjects, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Bent"));
  Frame();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "once, not every frame";
}

// Each effect in view is one draw: the particle system, the line and the tracer.
TEST_F(NullRenderTest, ParticlesLinesAndTracersAreTransparentDraws) {
  GameObject* fx = world.CreateObject("Fx");
  fx->transform()->localPosition = {0, 0, 10};
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->settings().rateOverTime = 0;
  ps->settings().bursts = {{0.f, 25}};
  ps->settings().startSpeed = 0.5f;
  auto* line = world.CreateObject("Line")->AddComponent<LineRenderer>();
  line->points = {{-1, 0, 8}, {1, 0, 8}, {1, 1, 8}};
  auto* hidden = world.CreateObject("Behind")->AddComponent<LineRenderer>();
  hidden->points = {{-1, 0, -8}, {1, 0, -8}};
  Tracer::Spawn(world, {0, -1, 1}, {0, 0, 1});
  const RenderStats& st = Frame();
  EXPECT_EQ(st.particles, 25);
  EXPECT_EQ(st.particleSystems, 1);
  EXPECT_EQ(st.lines, 2) << "the line and the tracer; the one behind is culled";
  EXPECT_EQ(st.drawCalls, 3);
  // Each particle is a quad of 2 triangles and each line segment takes 2: 50 for the particles, 4
  // for the three-point line and 2 for the tracer.
  EXPECT_EQ(st.triangles, 25 * 2 + 2 * 2 + 1 * 2);
  EXPECT_EQ(st.textureUploads, 2) << "the soft disc and the line profile";
}

// The tail must pass the distance too: (20 + 2) / 100 = 0.22 s. The 21 frames take 0.35 s, and a
// lifetime of 5 s cannot be what ends it.
TEST_F(NullRenderTest, TracerFadesAndRemovesItself) {
  TracerStyle s;
  s.speed = 100;
  s.length = 2;
  s.maxDistance = 20;
  s.lifetime = 5;
  Ref<GameObject> t = Tracer::Spawn(world, {0, 0, 1}, {0, 0, 1}, s);
  auto* line = t->GetComponent<LineRenderer>();
  Frame();
  ASSERT_TRUE(t);
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_GT(line->points[1].z, line->points[0].z);
  EXPECT_EQ(line->startColor.a, 0.f) << "the tail fades out";
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(t) << "gone once the streak has passed its distance (0.22 s)";
}

TEST_F(NullRenderTest, APooledTracerGoesQuietWhenDoneAndFiresAgain) {
  TracerStyle s;
  s.speed = 100;
  s.length = 2;
  s.maxDistance = 20;
  Ref<GameObject> g = Tracer::Spawn(world, {0, 0, 1}, {0, 0, 1}, s);
  auto* t = g->GetComponent<Tracer>();
  // Set before any frame runs; with it off, a finished tracer deactivates its object instead of
  // destroying it, and Restart can wake it.
  t->destroyWhenDone = false;
  for (int i = 0; i < 21; ++i) Frame();
  ASSERT_TRUE(g) << "kept for the pool";
  EXPECT_TRUE(t->done());
  EXPECT_FALSE(g->activeSelf());
  EXPECT_EQ(Frame().lines, 0);
  t->Restart({0, 0.5f, 1}, {0, 0, 1}, s);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_FALSE(t->done());
  Frame();
  EXPECT_EQ(render->stats().lines, 1);
  auto* line = g->GetComponent<LineRenderer>();
  EXPECT_FLOAT_EQ(line->points[0].y, 0.5f) << "from the new start";
}

// Each step of 0.1 exceeds the minimum distance of 0.05, so each frame adds a point. Ten frames
// last about 0.17 s, less than the 0.25 s a point lives, so none has aged out yet.
TEST_F(NullRenderTest, TrailFollowsItsObjectAndForgetsOldPoints) {
  GameObject* g = world.CreateObject("Rocket");
  g->transform()->localPosition = {0, 0, 5};
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.05f;
  EXPECT_EQ(Frame().lines, 0) << "a single point is no trail yet";
  for (int i = 0; i < 10; ++i) {
    g->transform()->localPosition.x += 0.1f;
    Frame();
  }
  EXPECT_EQ(render->stats().lines, 1);
  size_t n = trail->points().size();
  EXPECT_GE(n, 10u);
  std::vector<Vec3> path;
  std::vector<float> ages;
  trail->Path(path, ages);
  EXPECT_EQ(path.front(), g->transform()->position()) << "the trail starts at the object";
  EXPECT_EQ(ages.front(), 0.f);
  EXPECT_GT(ages.back(), ages.front());
  // 30 frames are 0.5 s, twice the life of a point.
  for (int i = 0; i < 30; ++i) Frame();  // standing still: the points age out
  EXPECT_LE(trail->points().size(), 1u);
  EXPECT_EQ(render->stats().lines, 0);
}

// There are no pixels to save, so the call returns false and logs an error.
TEST_F(NullRenderTest, ScreenshotFailsCleanly) {
  LogCapture log;
  Frame();
  EXPECT_FALSE(render->SaveScreenshot(std::string(OUTBREAK_TEST_BINARY_DIR) + "/null.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "null renderer"));
}

TEST_F(NullRenderTest, DemoSceneBookkeeping) {
  // The scene brings its own camera; with the fixture's still there two would be counted. cam must
  // not be used after this.
  world.DestroyImmediate(cam->gameObject());
  render->settings().shadows = true;
  demo::DemoScene s = demo::BuildSandbox(world, *render, 30);
  demo::FillOverlay(render->overlay(), 1280, 720);
  const RenderStats& st = Frame();
  EXPECT_EQ(st.cameras, 1);
  EXPECT_GT(st.visibleObjects, 20);
  EXPECT_GT(st.shadowCasters, 20);
  // The smoke count is read from the system itself, as only the other 60 particles are a fixed
  // number.
  EXPECT_EQ(st.particles, 60 + s.smoke->particleCount());
  EXPECT_EQ(st.lines, 2);
  EXPECT_EQ(st.overlayQuads, 10);
  EXPECT_EQ(st.lights, 2);
  EXPECT_EQ(st.overlayBatches, 2);
}

}  // namespace
}  // namespace eng
