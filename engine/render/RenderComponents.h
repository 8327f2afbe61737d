#pragma once
// Registers the rendering components and their fields with a component
// registry, so templates and scenes can hold them:
//
//   {"type": "Camera", "fieldOfView": 70, "nearClipPlane": 0.05, "clearFlags": "SolidColor",
//    "backgroundColor": "#1E2A3A", "rect": [0, 0, 1, 1], "cullingMask": -1}
//   {"type": "MeshRenderer", "mesh": "Box", "color": "#4B6B3A", "shader": "Lit",
//    "emissionColor": [0, 0, 0], "glossiness": 0.3, "castShadows": false}
//   {"type": "Light", "lightType": "Spot", "color": "#FFB040", "intensity": 2, "range": 12,
//    "spotAngle": 40, "shadows": false}
//   {"type": "ParticleSystem", "looping": false, "duration": 0.5, "rateOverTime": 0,
//    "startLifetime": [0.2, 0.4], "startSpeed": [2, 6], "startSize": [0.05, 0.1],
//    "startColor": "#FFD080", "gravityModifier": 1, "maxParticles": 64, "shape": "Cone",
//    "angle": 20, "radius": 0.05, "simulationSpace": "World", "renderMode": "Stretched",
//    "bursts": [{"time": 0, "count": 20, "maxCount": 30}],
//    "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
//    "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0.2}],
//    "shader": "Additive", "color": "#FFFFFF", "stopAction": "Destroy"}
//   {"type": "LineRenderer", "points": [[0, 0, 0], [0, 1, 0]], "useWorldSpace": false,
//    "startWidth": 0.05, "endWidth": 0.05, "startColor": "#FF0000", "shader": "Additive"}
//   {"type": "TrailRenderer", "time": 0.3, "startWidth": 0.1, "endColor": [1, 1, 1, 0]}
//
// Meshes and materials are shared objects, so they come in through values:
// "mesh" names a shared primitive (Box, Sphere, Capsule, Cylinder, Plane,
// Quad); "color", "shader", "emissionColor", "glossiness" and "doubleSided"
// give the component a material of its own (every created object gets its
// own copy, so changing one never changes another). Particles, lines and
// trails take "shader" Transparent or Additive and "color" as the material's
// "_Color". Camera "rect" is [x, y, width, height] of the screen, 0..1 from the
// bottom left; "cullingMask" is the layer bits as an int (-1: every layer).
// The [min, max] fields of particles (startLifetime, startSpeed, startSize,
// startRotation) take two numbers; [v, v] is a constant. Over-lifetime keys
// have times 0..1 and are sorted by time. A burst takes "time", "count",
// "maxCount", "cycles" (1..1000), "interval" and "probability" (0..1).
//
// "type" is the component's own key in content files, so the light's kind is
// written "lightType".
namespace eng {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace eng
