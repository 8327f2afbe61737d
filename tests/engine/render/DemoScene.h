/*
 * Fills a caller's World with a fixed arrangement of objects and hands back pointers to the few
 * that a caller may want to adjust. BuildSandbox turns on fog in the RenderSystem, then creates
 * the objects one after another, using AddBox for walls and crates and one SoldierMesh result for
 * all three soldiers. Crate placement comes from a generator with a constant seed, so the same box
 * count gives the same layout on each run. FillOverlay stands apart from the scene: it only
 * appends 2D shapes to a draw list, placed by the width and height it is given.
 */
#pragma once
// A sandbox-like scene built in code: floor, walls, boxes, a blocky soldier,
// lights, a spark burst, smoke, a line and a tracer. Used by the render tests
// and the render benchmark.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace demo {

// Non-owning handles to components on objects in the world passed to BuildSandbox. They are usable
// only while that world and those objects exist.
struct DemoScene {
  eng::Camera* camera = nullptr;
  eng::Light* sun = nullptr;
  eng::ParticleSystem* sparks = nullptr;
  eng::ParticleSystem* smoke = nullptr;
  eng::LineRenderer* line = nullptr;
  eng::MeshRenderer* redBox = nullptr;  // in plain view of the camera
  // The red crate is at index 0, followed by the random crates; walls are not included. A boxCount
  // of 30 gives 30 entries, and 1 or less still gives one.
  std::vector<eng::MeshRenderer*> boxes;
};

// The box mesh is a unit cube, so size is the final extent, and pos is the centre: a box standing
// on the floor needs y at half its height. Each call creates its own material, so recolouring one
// box leaves the others alone.
inline eng::MeshRenderer* AddBox(eng::World& w, const char* name, eng::Vec3 pos, eng::Vec3 size, eng::Color c,
                                 float yaw = 0) {
  eng::GameObject* g = w.CreateObject(name);
  g->transform()->localPosition = pos;
  g->transform()->localScale = size;
  g->transform()->SetLocalEulerAngles({0, yaw, 0});
  return g->AddComponent<eng::MeshRenderer>(eng::Mesh::Box(), eng::Material::Create(c));
}

// A soldier of boxes merged into one mesh: legs, body, arms, head, a rifle.
inline std::shared_ptr<eng::Mesh> SoldierMesh() {
  using eng::Color;
  using eng::Vec3;
  // Positions are part centres, with the soles at y = 0: a leg centred at 0.42 and 0.84 tall spans
  // 0 to 0.84. An object using this mesh can therefore be placed at floor height directly. Colours
  // are given per part, so the whole figure needs only one material.
  eng::MeshBuilder b;
  Color skin = Color::Hex(0xE0B48A), shirt = Color::Hex(0x4B6B3A), pants = Color::Hex(0x3A3F4A),
        boots = Color::Hex(0x222222), gun = Color::Hex(0x2B2B2B), helmet = Color::Hex(0x55663F);
  b.AddBox({-0.13f, 0.42f, 0}, {0.22f, 0.84f, 0.26f}, pants);
  b.AddBox({0.13f, 0.42f, 0}, {0.22f, 0.84f, 0.26f}, pants);
  b.AddBox({-0.13f, 0.05f, 0.04f}, {0.24f, 0.1f, 0.34f}, boots);
  b.AddBox({0.13f, 0.05f, 0.04f}, {0.24f, 0.1f, 0.34f}, boots);
  b.AddBox({0, 1.15f, 0}, {0.56f, 0.66f, 0.3f}, shirt);
  // The negative pitch swings the lower end of each arm towards +z, where the rifle is. The two
  // angles differ, so the arms are not parallel.
  b.AddBox({-0.36f, 1.12f, 0.12f}, {0.16f, 0.6f, 0.18f}, shirt, eng::EulerToQuat({-50, 0, 0}));
  b.AddBox({0.36f, 1.12f, 0.12f}, {0.16f, 0.6f, 0.18f}, shirt, eng::EulerToQuat({-60, 0, 0}));
  b.AddBox({0, 1.62f, 0}, {0.3f, 0.3f, 0.3f}, skin);
  b.AddBox({0, 1.8f, 0}, {0.34f, 0.1f, 0.36f}, helmet);
  b.AddBox({0.1f, 1.25f, 0.45f}, {0.08f, 0.12f, 0.8f}, gun);
  return b.Build("Soldier");
}

inline DemoScene BuildSandbox(eng::World& w, eng::RenderSystem& rs, int boxCount = 30) {
  using eng::Color;
  using eng::Vec3;
  DemoScene s;
  // This is a reference into the render system, so the fog stays on for whatever else is drawn
  // with the same rs afterwards.
  eng::RenderSettings& set = rs.settings();
  set.fog = true;
  set.fogStartDistance = 25;
  set.fogEndDistance = 90;

  eng::GameObject* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->localPosition = {0, 2.2f, -13};
  // The view direction depends on the position, so this must come after localPosition is set.
  camObj->transform()->LookAt({0, 1, 0});
  s.camera = camObj->AddComponent<eng::Camera>();
  s.camera->fieldOfView = 60;
  s.camera->nearClipPlane = 0.1f;

  eng::GameObject* sunObj = w.CreateObject("Sun");
  sunObj->transform()->SetEulerAngles({50, -30, 0});
  s.sun = sunObj->AddComponent<eng::Light>();
  s.sun->type = eng::LightType::Directional;
  s.sun->color = Color(1.f, 0.95f, 0.85f);
  s.sun->intensity = 1.6f;

  eng::GameObject* floor = w.CreateObject("Floor");
  // The plane mesh is 10 by 10, so a scale of 4 makes it 40 by 40 and its edges meet the walls at
  // 20 and -20.
  floor->transform()->localScale = {4, 1, 4};
  floor->AddComponent<eng::MeshRenderer>(eng::Mesh::Plane(), eng::Material::Create(Color::Hex(0x7A8A6A)));

  Color wall = Color::Hex(0xB8A88E);
  AddBox(w, "WallN", {0, 1.5f, 20}, {40, 3, 0.5f}, wall);
  AddBox(w, "WallS", {0, 1.5f, -20}, {40, 3, 0.5f}, wall);
  AddBox(w, "WallE", {20, 1.5f, 0}, {0.5f, 3, 40}, wall);
  AddBox(w, "WallW", {-20, 1.5f, 0}, {0.5f, 3, 40}, wall);

  const Color palette[] = {Color::Hex(0xC0392B), Color::Hex(0x2980B9), Color::Hex(0xF1C40F), Color::Hex(0x8E6E4E),
                           Color::Hex(0x16A085), Color::Hex(0xD35400), Color::Hex(0x7F8C8D)};
  s.redBox = AddBox(w, "RedCrate", {-2.5f, 0.75f, -3}, {1.5f, 1.5f, 1.5f}, palette[0], 15);
  s.boxes.push_back(s.redBox);
  uint32_t seed = 7;
  // Unsigned arithmetic wraps, which keeps the sequence well defined. Dropping the low 8 bits
  // leaves 24, which a float holds exactly, so the result is at least 0 and never reaches 1. From
  // seed 7 the first state is 1025555898, giving about 0.2388 and a first x of about -8.36.
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.f;
  };
  // Each crate takes four draws in a fixed order: x, z, size, yaw. Raising boxCount therefore adds
  // crates without moving the earlier ones, while an extra draw in the loop would shift everything
  // after it. Crates may overlap, as positions are not compared.
  for (int i = 1; i < boxCount; ++i) {
    float x = -16 + 32 * rnd(), z = -4 + 20 * rnd();
    float sz = 0.6f + 1.4f * rnd();
    s.boxes.push_back(AddBox(w, "Crate", {x, sz * 0.5f, z}, {sz, sz, sz}, palette[i % 7], 90 * rnd()));
  }

  // All three soldiers share this mesh and material, so a change to either shows on each of them.
  auto soldier = SoldierMesh();
  auto soldierMat = eng::Material::Create(Color::White());
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* g = w.CreateObject("Soldier");
    g->transform()->localPosition = {1.5f + 1.3f * i, 0, -2.f + i};
    g->transform()->SetLocalEulerAngles({0, 200.f + 25 * i, 0});
    g->AddComponent<eng::MeshRenderer>(soldier, soldierMat);
  }
  eng::GameObject* barrel = w.CreateObject("Barrel");
  barrel->transform()->localPosition = {-5, 0.6f, 1};
  // The cylinder mesh is 2 units tall, so 0.6 makes it 1.2 tall and a centre at y = 0.6 rests it
  // on the floor.
  barrel->transform()->localScale = {0.9f, 0.6f, 0.9f};
  barrel->AddComponent<eng::MeshRenderer>(eng::Mesh::Cylinder(), eng::Material::Create(Color::Hex(0x9B2D20)));
  eng::GameObject* ball = w.CreateObject("Ball");
  ball->transform()->localPosition = {-3.6f, 0.5f, -5.5f};
  ball->AddComponent<eng::MeshRenderer>(eng::Mesh::Sphere(), eng::Material::Create(Color::Hex(0xECF0F1)));
  eng::GameObject* pill = w.CreateObject("Capsule");
  pill->transform()->localPosition = {5.5f, 1, 2};
  pill->AddComponent<eng::MeshRenderer>(eng::Mesh::Capsule(), eng::Material::Create(Color::Hex(0x8E44AD)));

  eng::GameObject* lamp = w.CreateObject("Lamp");
  lamp->transform()->localPosition = {-1, 1.2f, -6};
  auto* pl = lamp->AddComponent<eng::Light>();
  pl->type = eng::LightType::Point;
  pl->color = Color(1.f, 0.6f, 0.25f);
  pl->intensity = 2.f;
  pl->range = 5;

  eng::GameObject* sparks = w.CreateObject("Sparks");
  sparks->transform()->localPosition = {0.5f, 1.2f, -5};
  // A pitch of -90 turns the local +z axis straight up; the smoke object is turned the same way.
  sparks->transform()->SetEulerAngles({-90, 0, 0});
  s.sparks = sparks->AddComponent<eng::ParticleSystem>();
  {
    eng::ParticleSettings& p = s.sparks->settings();
    p.duration = 1;
    p.looping = true;
    // With no steady rate, the sparks come only from the burst of 60 at the start of each
    // one-second loop. The longest lifetime is also one second, so bursts hardly overlap.
    p.rateOverTime = 0;
    p.bursts = {{0.f, 60}};
    p.startLifetime = {0.6f, 1.0f};
    p.startSpeed = {3, 6};
    p.startSize = {0.05f, 0.12f};
    p.startColor = {Color(1, 0.9f, 0.4f), Color(1, 0.5f, 0.1f)};
    p.gravityModifier = 1;
    p.angle = 35;
    p.radius = 0.05f;
    p.simulationSpace = eng::ParticleSpace::World;
    p.renderMode = eng::ParticleRenderMode::Stretched;
    p.colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0.4f, 0.2f, 0)}};
    p.randomSeed = 11;
  }
  eng::GameObject* smoke = w.CreateObject("Smoke");
  smoke->transform()->localPosition = {4, 0.2f, 6};
  smoke->transform()->SetEulerAngles({-90, 0, 0});
  s.smoke = smoke->AddComponent<eng::ParticleSystem>();
  {
    eng::ParticleSettings& p = s.smoke->settings();
    // At 30 a second and lifetimes of 2 to 3 seconds, about 75 puffs are alive once the flow
    // settles.
    p.rateOverTime = 30;
    p.startLifetime = {2, 3};
    p.startSpeed = {0.8f, 1.5f};
    p.startSize = {0.8f, 1.4f};
    p.startRotation = {0, 360};
    p.rotationSpeed = 20;
    p.startColor = Color(0.35f, 0.35f, 0.38f, 0.6f);
    p.angle = 15;
    p.radius = 0.4f;
    p.colorOverLifetime = {{0, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    p.sizeOverLifetime = {{0, 0.6f}, {1, 2.f}};
    p.randomSeed = 5;
    s.smoke->material = eng::Material::Create(Color::White(), eng::ShaderKind::Transparent);
  }

  eng::GameObject* laser = w.CreateObject("Line");
  s.line = laser->AddComponent<eng::LineRenderer>();
  s.line->points = {{-6, 0.3f, -4}, {-3, 2.5f, 0}, {0, 0.5f, 3}, {4, 2.8f, 4}};
  s.line->startWidth = 0.12f;
  s.line->endWidth = 0.05f;
  s.line->startColor = Color(0.2f, 1.f, 0.4f, 1);
  s.line->endColor = Color(0.2f, 0.6f, 1.f, 1);

  eng::TracerStyle ts;
  // Zero speed and a very long lifetime keep the tracer in place however many frames are drawn.
  ts.speed = 0;
  ts.length = 12;
  ts.lifetime = 1000;
  eng::Tracer::Spawn(w, {2, 1.3f, -9}, {-0.3f, 0.02f, 1}, ts);
  return s;
}

// A HUD-ish overlay: a crosshair, a health bar, a clipped panel.
inline void FillOverlay(eng::DrawList2D& d, float w, float h) {
  using eng::Color;
  d.AddRect({w * 0.5f - 10, h * 0.5f - 1, 20, 2}, Color(1, 1, 1, 0.9f));
  d.AddRect({w * 0.5f - 1, h * 0.5f - 10, 2, 20}, Color(1, 1, 1, 0.9f));
  d.AddRect({20, h - 50, 300, 26}, Color(0, 0, 0, 0.5f));
  // Inset by 3 in the 300 by 26 backing, whose full inner width is 294, so 220 shows a bar about
  // three quarters full.
  d.AddRect({23, h - 47, 220, 20}, Color(0.85f, 0.15f, 0.15f, 1));
  for (int i = 0; i < 6; ++i) {
    eng::Quad2D q;
    // Squares of 70 step leftwards by 80. The clip starts at w - 400 and ends at y = 60, so the
    // first five lose their part from 60 to 90, and the sixth, from w - 480 to w - 410, falls
    // wholly outside.
    float x = w - 80.f * (i + 1), y = 20;
    q.pos[0] = {x, y};
    q.pos[1] = {x + 70, y};
    q.pos[2] = {x + 70, y + 70};
    q.pos[3] = {x, y + 70};
    q.color = Color(0.2f, 0.25f, 0.3f, 0.8f);
    q.clipped = true;
    q.clip = {w - 400, 0, 400, 60};
    d.Add(q);
  }
}

}  // namespace demo
