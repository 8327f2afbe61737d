#pragma once
// Scene-wide look: ambient light, sky, fog and shadows. One set belongs to the
// RenderSystem (RenderSystem::settings()); a scene sets it when it loads.
#include "engine/core/Math.h"

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  // Hemisphere ambient: surfaces facing up get the sky colour, facing down the
  // ground colour, sideways a blend; scaled by ambientIntensity.
  Color ambientSkyColor{0.55f, 0.62f, 0.75f, 1};
  Color ambientGroundColor{0.30f, 0.27f, 0.24f, 1};
  float ambientIntensity = 1.f;

  // Sky gradient behind everything a Sky-clearing camera draws.
  Color skyTopColor{0.25f, 0.45f, 0.78f, 1};
  Color skyHorizonColor{0.72f, 0.80f, 0.88f, 1};
  Color skyGroundColor{0.36f, 0.34f, 0.32f, 1};
  bool sunDisc = true;

  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.72f, 0.80f, 0.88f, 1};
  float fogStartDistance = 20.f;
  float fogEndDistance = 120.f;
  float fogDensity = 0.01f;

  // The sun's shadow map covers this far from the main camera.
  bool shadows = true;
  float shadowDistance = 40.f;
  // 1024 texels over 40 m: 4 cm a texel, filtered, looks as sharp as 2048 did
  // at a quarter of the shadow pass.
  int shadowMapSize = 1024;
  float shadowStrength = 0.75f;  // 1: shadowed surfaces get ambient light only

  // Characters (MeshRenderer::character) get this light on top: a fill on
  // their colours and a rim towards their outline, strongest where a surface
  // turns away from the camera. And they get this share of the fog (1: as
  // much as scenery). A dark map wants a strong light; a bright foggy one
  // little light and little fog, so its characters stay dark against it.
  Color characterLight{0.30f, 0.32f, 0.36f, 1};
  float characterLightIntensity = 1.f;
  float characterFog = 0.6f;

  float exposure = 1.f;
  // Multisampling of the 3D view (0 = off). Costly with the software renderer.
  int msaaSamples = 0;
};

}  // namespace eng
