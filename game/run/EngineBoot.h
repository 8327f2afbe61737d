#pragma once
// Puts the engine together for one run: window (or none), the services in
// the order the frame needs them, and the component types content may name.
#include <memory>
#include <string>

namespace eng {
class World;
class Window;
class RenderSystem;
class PhysicsWorld;
class NavigationSystem;
class AudioSystem;
class SceneManager;
class InputSystem;
class UiSystem;
}  // namespace eng

namespace outbreak {

struct EngineServices {
  eng::Window* window = nullptr;  // null when headless
  eng::InputSystem* input = nullptr;
  eng::PhysicsWorld* physics = nullptr;
  eng::NavigationSystem* nav = nullptr;
  eng::AudioSystem* audio = nullptr;
  eng::UiSystem* ui = nullptr;
  eng::RenderSystem* render = nullptr;
  eng::SceneManager* scenes = nullptr;
};

// Registers every component type of the engine and the game with the global
// registry (once per process).
void RegisterAllComponents();

// Adds the services to `world`. With a window, `window` must outlive the
// world. Baked navigation meshes are kept in `cacheDir` ("" keeps none).
// Returns false with `error` set when a window was asked for and the
// renderer can't run on it. Without `soundDevice` a windowed run is silent: its
// audio clock then follows the frames, as a headless one does (recorded runs).
bool InstallServices(eng::World& world, eng::Window* window, EngineServices& out, std::string* error,
                     const std::string& cacheDir = "", bool soundDevice = true);

}  // namespace outbreak
