#pragma once
// A view into the scene. The camera looks along its transform's forward (+Z)
// axis with +Y up.
//
// Coordinate spaces used by the projection helpers:
//   screen    pixels of the window, origin at the BOTTOM LEFT, y up (the same
//             as Input positions and UI rects, so mouse and touch points can
//             go straight in); z = distance in front of the camera along its
//             forward axis, in world units. InputEvent and DrawList2D are
//             internal and stay top left, y down.
//   viewport  the camera's rectangle normalised to 0..1, origin at its bottom
//             left, y up; z as for screen points
// A point behind the camera comes back with a negative z (its x and y are
// mirrored through the centre, as the projection does).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/render/DrawList2D.h"

namespace eng {

class World;

enum class CameraClear {
  Sky,         // the sky gradient of RenderSettings
  SolidColor,  // backgroundColor
  DepthOnly,   // keep the colour of cameras drawn before (weapon and overlay cameras)
  Nothing,
};

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units
  float depth = 0.f;             // lower depths draw first
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  Rect2D rect{0, 0, 1, 1};             // part of the screen, normalised, origin bottom left, y up
  uint32_t cullingMask = 0xffffffffu;  // layers drawn: bit n for layer n

  // The enabled camera tagged "MainCamera", else the first enabled camera;
  // nullptr when there is none (in the current World).
  static Camera* main();
  // Enabled cameras of the current World, in the order they are drawn.
  static std::vector<Camera*> allCameras();
  static std::vector<Camera*> CamerasOf(const World* world);

  // Pixel rectangle of the view on a screen of the current Screen size
  // (origin bottom left, y up, like rect).
  Rect2D pixelRect() const;
  float aspect() const;

  // Right-handed view matrix (the camera looks down -Z in it) and a GL-style
  // projection (depth -1..1).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
