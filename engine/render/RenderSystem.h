#pragma once
// Draws the World every frame: the 3D view of each enabled camera in depth
// order (world-space canvases among its see-through things), then the 2D
// overlay (the screen UI) on top. Two backends: OpenGL 3.3 on a
// Window, and a null one that does the same planning and counting without a
// GPU (headless runs, tests). Particles are simulated here, the same way in
// both, after LateUpdate.
//
//   auto window = Window::Create(opts, &error);
//   auto* render = world.AddOwnedSystem(window ? RenderSystem::CreateGL(*window, &error)
//                                              : RenderSystem::CreateNull());
//
// Destroy the RenderSystem before its Window.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderSettings.h"

namespace eng {

class Window;
class RenderBackend;
struct FramePlan;
struct CameraPlan;

struct RenderStats {
  long frame = 0;  // frames drawn so far
  int cameras = 0;
  int visibleObjects = 0;  // mesh renderers drawn, summed over cameras
  int culledObjects = 0;   // outside a camera's view or culling mask
  int shadowCasters = 0;
  int drawCalls = 0;  // shadow, sky, meshes, particles, lines, world UI and overlay batches
  long triangles = 0;
  int lights = 0;           // enabled lights in the scene
  int particleSystems = 0;  // with live particles after this frame's step
  int particles = 0;        // live particles after this frame's step
  int lines = 0;            // line, trail and tracer ribbons drawn
  int worldCanvases = 0;    // world-space canvases drawn, summed over cameras
  int overlayQuads = 0;
  int overlayBatches = 0;
  int textureUploads = 0;  // this frame
  int meshUploads = 0;     // this frame
};

class RenderSystem : public EngineSystem {
 public:
  static std::unique_ptr<RenderSystem> CreateNull();
  // Null (with *error set) when the GL context can't run our shaders.
  static std::unique_ptr<RenderSystem> CreateGL(Window& window, std::string* error = nullptr);
  ~RenderSystem() override;

  // The RenderSystem of the current World, if any.
  static RenderSystem* current();

  // Filled by the UI each frame after LateUpdate; drawn over the 3D view in
  // order, then cleared.
  DrawList2D& overlay() { return overlay_; }
  RenderSettings& settings() { return settings_; }
  const RenderStats& stats() const { return stats_; }
  bool isNull() const;
  // The null backend plans every frame by default (tests read its counts); a
  // run that draws nothing turns that off and saves the planning.
  void SetPlanWithoutOutput(bool on) { planWithoutOutput_ = on; }
  // The 3D view is drawn at this fraction of the screen's size (0.25 to 1)
  // and stretched to it; the 2D overlay stays sharp. For slow devices.
  void SetRenderScale(float scale);
  // Kept frames (the default) are drawn off-screen and copied to the window,
  // so ReadPixels can read any finished frame. Without, a full-size frame is
  // drawn straight into the window, a full-screen copy less, and can't be read.
  void SetKeepFrames(bool keep) { keepFrames_ = keep; }
  float renderScale() const { return renderScale_; }

  // The last drawn frame, rows top to bottom. False without pixels (the null
  // backend, or nothing drawn yet).
  bool ReadPixels(TextureData& out);
  // The last drawn frame as a PNG file; false (and a log line) on failure.
  bool SaveScreenshot(const std::string& path);
  // Draws `world`'s cameras (another World than the running one works: a
  // picture of a scene built apart) at width x height with `look`, off the
  // window, into `out`. Nothing of it reaches the screen or this frame's
  // stats. False under the null backend.
  bool Capture(World& world, int width, int height, const RenderSettings& look, TextureData& out);

  void AfterLateUpdate(World& world) override;
  void Render(World& world) override;

 private:
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
  void Plan(World& world, FramePlan& plan);

  std::unique_ptr<RenderBackend> backend_;
  // Kept across frames so its lists keep their memory instead of growing
  // again every frame.
  std::unique_ptr<FramePlan> plan_;
  std::vector<CameraPlan> spareCameras_;
  bool planWithoutOutput_ = true;
  float renderScale_ = 1.f;
  bool keepFrames_ = true;
  DrawList2D overlay_;
  RenderSettings settings_;
  RenderStats stats_;
  int liveParticles_ = 0;
  int liveParticleSystems_ = 0;
  bool drewFrame_ = false;
};

}  // namespace eng
