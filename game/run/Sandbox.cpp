/*
 * Builds a test world entirely in code and gives it a flying camera. RegisterSandboxScene hands
 * the scene manager a builder under the name "Sandbox"; that builder sets the fog, then creates
 * the light, yard, crates, particles, tracer, camera and labels. FreeCamera's Start picks up the
 * rotation BuildSandbox gave the camera, and from then on its Update owns that rotation through
 * yaw and pitch.
 */
#include "game/run/Sandbox.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace outbreak {

using namespace eng;

// Takes over the transform's rotation so the first Update doesn't snap the view. Angles above 180
// are brought below zero: 350 becomes -10, where the clamp in Update would otherwise turn it into
// 89.
void FreeCamera::Start() {
  Vec3 e = transform()->eulerAngles();
  yaw = e.y;
  pitch = e.x > 180.f ? e.x - 360.f : e.x;
}

// Turns first and moves second, so a step already follows this frame's heading. Roll is written as
// 0 each time, and any rotation set from elsewhere is overwritten by yaw and pitch.
void FreeCamera::Update() {
  Vec2 look = Input::mouseDelta();
  if (Input::cursorLocked() || Input::GetMouseButton(Key::MouseRight) || Input::GetMouseButton(Key::MouseLeft)) {
    yaw += look.x * lookSpeed;
    // A 100-pixel drag at 0.15 degrees per pixel turns the view 15 degrees. Stopping at 89 keeps
    // the view off the vertical, where yaw and roll become the same turn.
    pitch = Clamp(pitch - look.y * lookSpeed, -89.f, 89.f);
  }
  transform()->SetEulerAngles({pitch, yaw, 0});
  Vec3 move{0};
  if (Input::GetKey('w')) move.z += 1;
  if (Input::GetKey('s')) move.z -= 1;
  if (Input::GetKey('d')) move.x += 1;
  if (Input::GetKey('a')) move.x -= 1;
  if (Input::GetKey(Key::Space)) move.y += 1;
  if (Input::GetKey('c')) move.y -= 1;
  // Opposite keys cancel to a zero vector, and normalising that would give NaN and lose the
  // camera's position.
  if (glm::length(move) > 0) {
    float speed = moveSpeed * (Input::GetKey(Key::LeftShift) ? fastMultiplier : 1.f);
    // W and S follow the view, pitch included, while Space and C move along the world's vertical
    // axis. Normalising below keeps diagonals from being faster: W with D has length 1.41 before
    // it and 1 after.
    Vec3 world = transform()->right() * move.x + transform()->forward() * move.z + Vec3(0, move.y, 0);
    // Unscaled time keeps the camera's speed independent of the game's time scale.
    transform()->SetPosition(transform()->position() + glm::normalize(world) * speed * Time::unscaledDeltaTime());
  }
}

void RegisterSandboxComponents(ComponentRegistry& r) {
  // A second call finds the name already there and leaves the registry as it is.
  if (r.Find("FreeCamera")) return;
  r.Register<FreeCamera>("FreeCamera")
      .Field("moveSpeed", &FreeCamera::moveSpeed)
      .Field("fastMultiplier", &FreeCamera::fastMultiplier)
      .Field("lookSpeed", &FreeCamera::lookSpeed);
}

namespace {

// The size is applied as the object's scale, and the collider is given no size of its own here.
// The object is returned so that a caller can add to it, as the crates do with a Rigidbody.
GameObject* Block(World& w, const std::string& name, Vec3 pos, Vec3 size, Color color, bool solid = true) {
  GameObject* g = w.CreateObject(name);
  g->transform()->localPosition = pos;
  g->transform()->localScale = size;
  g->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(color));
  if (solid) g->AddComponent<BoxCollider>();
  return g;
}

// Anchors and pivot share the top-left corner, so offsets run right and down from there. Rows are
// 44 apart, the same as their height, so they don't overlap: row 0 starts at -16, row 1 at -60 and
// row 5 at -236.
void AddLabel(World& w, GameObject* canvas, const std::string& text, int row, Color color) {
  GameObject* g = w.CreateObject("Text_Lang" + std::to_string(row), canvas);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  rt->anchoredPosition = {24, -16.f - row * 44.f};
  rt->sizeDelta = {900, 44};
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = 26;
  t->verticalOverflow = VerticalWrapMode::Overflow;
  t->color = color;
}

}  // namespace

void BuildSandbox(World& w) {
  // Without a render system the fog is skipped and the rest of the world is still built.
  if (auto* render = w.GetSystem<RenderSystem>()) {
    RenderSettings& s = render->settings();
    s.fog = true;
    s.fogColor = Color::Hex(0xA9B8C6);
    s.fogStartDistance = 25.f;
    s.fogEndDistance = 90.f;
  }

  GameObject* sun = w.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  auto* sunLight = sun->AddComponent<Light>();
  sunLight->type = LightType::Directional;
  sunLight->intensity = 1.1f;
  sunLight->color = Color::Hex(0xFFF1DC);

  // The floor is 0.5 thick and centred at -0.25, which puts its top at y = 0. The walls are 3 high
  // and centred at 1.5, so they stand on it.
  Block(w, "Floor", {0, -0.25f, 0}, {40, 0.5f, 40}, Color::Hex(0x6E7A5A));
  Block(w, "Wall_North", {0, 1.5f, 20}, {40, 3, 0.6f}, Color::Hex(0x9A8F80));
  Block(w, "Wall_South", {0, 1.5f, -20}, {40, 3, 0.6f}, Color::Hex(0x9A8F80));
  Block(w, "Wall_East", {20, 1.5f, 0}, {0.6f, 3, 40}, Color::Hex(0x8C8272));
  Block(w, "Wall_West", {-20, 1.5f, 0}, {0.6f, 3, 40}, Color::Hex(0x8C8272));
  Block(w, "Cover", {-5, 0.6f, 6}, {4, 1.2f, 1}, Color::Hex(0x5B5F66));

  // A stack of crates, a little off true so it topples and settles.
  const Color crate[] = {Color::Hex(0xB07A3C), Color::Hex(0x9C6A30), Color::Hex(0xC48A48)};
  int n = 0;
  // Rows of 5, 4, 3, 2 and 1 make 15 crates, Crate0 to Crate14. Each row shifts 0.52, about half
  // the 1.05 spacing, so a crate sits over the gap below. Rows start 1.4 apart with crates 1 high,
  // which leaves 0.4 to fall between them.
  for (int level = 0; level < 5; ++level)
    for (int i = 0; i < 5 - level; ++i) {
      Vec3 p{-2.2f + i * 1.05f + level * 0.52f, 2.5f + level * 1.4f, 4.f + 0.12f * (level % 2)};
      GameObject* c = Block(w, "Crate" + std::to_string(n), p, {1, 1, 1}, crate[n % 3]);
      c->transform()->SetEulerAngles({0, 3.f * level, 0});
      // Only the crates get a Rigidbody; the floor, walls and cover have just their colliders.
      c->AddComponent<Rigidbody>()->mass = 20.f;
      ++n;
    }

  // Smoke from a barrel and a spark fountain.
  GameObject* barrel = w.CreateObject("Barrel");
  barrel->transform()->localPosition = {6, 0.6f, 6};
  barrel->transform()->localScale = {0.9f, 0.6f, 0.9f};
  barrel->AddComponent<MeshRenderer>(Mesh::Cylinder(), Material::Create(Color::Hex(0xA3281E)));
  barrel->AddComponent<CapsuleCollider>();
  GameObject* smoke = w.CreateObject("Smoke");
  smoke->transform()->localPosition = {6, 1.4f, 6};
  // The turn of -90 degrees about x points the emitter upwards; the sparks below use the same one.
  smoke->transform()->SetEulerAngles({-90, 0, 0});
  auto* ps = smoke->AddComponent<ParticleSystem>();
  ParticleSettings& st = ps->settings();
  st.rateOverTime = 14;
  // At 14 particles a second living at most 3.5 seconds, about 49 are alive at once.
  st.startLifetime = MinMax{2.5f, 3.5f};
  st.startSpeed = MinMax{0.8f, 1.4f};
  st.startSize = MinMax{0.6f, 1.1f};
  st.startColor = MinMaxColor{Color(0.35f, 0.35f, 0.37f, 0.7f)};
  st.simulationSpace = ParticleSpace::World;
  // Alpha rises from 0 over the first 15% of a particle's life and falls back to 0 by its end, so
  // puffs neither pop in nor vanish abruptly. This relies on the transparent material set below.
  st.colorOverLifetime = {{0.f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1.f, Color(1, 1, 1, 0)}};
  st.sizeOverLifetime = {{0.f, 0.6f}, {1.f, 2.2f}};
  ps->material = Material::Create(Color::White(), ShaderKind::Transparent);

  GameObject* sparks = w.CreateObject("Sparks");
  sparks->transform()->localPosition = {-8, 0.2f, 10};
  sparks->transform()->SetEulerAngles({-90, 0, 0});
  auto* sp = sparks->AddComponent<ParticleSystem>();
  ParticleSettings& ss = sp->settings();
  // With no steady rate, the sparks come from the burst alone.
  ss.rateOverTime = 0;
  ss.duration = 1.5f;
  ss.bursts = {{0.f, 40, 60, 1, 0.01f, 1.f}};
  ss.startLifetime = MinMax{0.6f, 1.2f};
  ss.startSpeed = MinMax{4.f, 7.f};
  ss.startSize = MinMax{0.08f, 0.16f};
  ss.gravityModifier = 1.f;
  ss.angle = 30.f;
  ss.startColor = MinMaxColor{Color(1.f, 0.75f, 0.3f, 1.f)};
  ss.colorOverLifetime = {{0.f, Color(1, 1, 1, 1)}, {1.f, Color(1, 0.4f, 0.1f, 0)}};
  ss.simulationSpace = ParticleSpace::World;
  ss.renderMode = ParticleRenderMode::Stretched;
  sp->material = Material::Create(Color::White(), ShaderKind::Additive);

  // A tracer line across the yard.
  GameObject* line = w.CreateObject("Tracer");
  auto* lr = line->AddComponent<LineRenderer>();
  lr->points = {{-15, 1.5f, -10}, {12, 1.2f, 15}};
  lr->startWidth = lr->endWidth = 0.05f;
  lr->startColor = Color(1, 0.9f, 0.5f, 1);
  lr->endColor = Color(1, 0.6f, 0.2f, 0.2f);

  GameObject* cam = w.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->localPosition = {0, 4.5f, -12};
  // FreeCamera's Start reads these back as pitch 16 and yaw 8.
  cam->transform()->SetEulerAngles({16, 8, 0});
  cam->AddComponent<Camera>();
  cam->AddComponent<FreeCamera>();

  GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 1.f;
  // The rows mix Latin, Chinese and Japanese characters with accented letters, so a glyph the font
  // lacks shows at a glance.
  AddLabel(w, canvas, "Outbreak sandbox — WASD to fly, hold a mouse button to look", 0, Color::White());
  AddLabel(w, canvas, "English: Survive the night", 1, Color::Hex(0xFFE08A));
  AddLabel(w, canvas, "简体中文：活过今晚", 2, Color::Hex(0xFFE08A));
  AddLabel(w, canvas, "繁體中文：活過今晚", 3, Color::Hex(0xFFE08A));
  AddLabel(w, canvas, "日本語：今夜を生き延びろ", 4, Color::Hex(0xFFE08A));
  AddLabel(w, canvas, "Português: Sobreviva à noite, ação!", 5, Color::Hex(0xFFE08A));
}

void RegisterSandboxScene(SceneManager& scenes) {
  scenes.Register("Sandbox", [](World& w) { BuildSandbox(w); });
}

}  // namespace outbreak
