#pragma once
// "Sandbox": a test yard for the engine — a lit floor and walls, a stack of
// crates that falls and settles, smoke and sparks, and a line of text in each
// of the game's languages. A free camera flies with WASD and the mouse.
#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
class SceneManager;
class World;
}  // namespace eng

namespace outbreak {

// WASD to move (Shift faster, Space/C up and down), mouse to look. Looks with
// the mouse held down, or always while the pointer is captured.
class FreeCamera : public eng::Component {
 public:
  float moveSpeed = 6.f;
  float fastMultiplier = 3.f;
  float lookSpeed = 0.15f;  // degrees per pixel
  float yaw = 0.f;
  float pitch = 0.f;

  void Start() override;
  void Update() override;
};

void RegisterSandboxComponents(eng::ComponentRegistry& registry);
void BuildSandbox(eng::World& world);
void RegisterSandboxScene(eng::SceneManager& scenes);

}  // namespace outbreak
