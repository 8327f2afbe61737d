/*
 * Registers enabled cameras for lookup by world and converts points between world, viewport and
 * screen space. The matrices and the point helpers both derive from the transform's position and
 * rotation, the lens fields and the aspect ratio, read afresh on each call, so nothing is cached.
 * Screen conversions go through viewport space, and picking rays are built by unprojecting a point
 * on the near plane.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

namespace {

// Camera space: x right, y up, z forward.
struct CameraFrame {
  Vec3 pos;
  glm::mat3 rot;  // columns: right, up, forward
};

CameraFrame FrameOf(const Camera& c) {
  Transform* t = c.transform();
  // Normalizing keeps scale out of the matrix; callers use its transpose as its inverse, which
  // holds only for a pure rotation.
  return {t->position(), glm::mat3_cast(glm::normalize(t->rotation()))};
}

// Keeps a division away from zero without losing its sign.
float SafeDepth(float z) {
  constexpr float kEps = 1e-6f;
  if (std::abs(z) < kEps) return z < 0 ? -kEps : kEps;
  return z;
}

}  // namespace

void Camera::OnEnable() { RenderList<Camera>::Add(this); }
void Camera::OnDisable() { RenderList<Camera>::Remove(this); }

std::vector<Camera*> Camera::CamerasOf(const World* world) {
  std::vector<Camera*> out;
  if (!world) return out;
  for (Camera* c : RenderList<Camera>::all())
    if (c->world() == world && c->isActiveAndEnabled() && !c->gameObject()->destroyQueued()) out.push_back(c);
  // Stable, so cameras of equal depth keep their registry order from call to call.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

std::vector<Camera*> Camera::allCameras() { return CamerasOf(World::current()); }

Camera* Camera::main() {
  std::vector<Camera*> cams = allCameras();
  for (Camera* c : cams)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return cams.empty() ? nullptr : cams.front();
}

Rect2D Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.w * w, rect.h * h};
}

float Camera::aspect() const {
  Rect2D r = pixelRect();
  // An empty rectangle yields 1, so the projection never divides by zero.
  return r.h > 0 && r.w > 0 ? r.w / r.h : 1.f;
}

Mat4 Camera::viewMatrix() const {
  CameraFrame f = FrameOf(*this);
  Mat4 worldToCam = Mat4(glm::transpose(f.rot)) * glm::translate(Mat4(1), -f.pos);
  // Flips z last: a point 5 units ahead has z = 5 in the camera frame and -5 in the view.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * worldToCam;
}

Mat4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps the planes apart, as the projection divides by their difference: near 0.3 with far 0.1
  // gives far 0.301.
  float fa = std::max(farClipPlane, n + 1e-3f);
  float a = aspect();
  if (orthographic) {
    float s = orthographicSize;
    return glm::ortho(-s * a, s * a, -s, s, n, fa);
  }
  float fov = Clamp(fieldOfView, 0.01f, 179.f) * kDeg2Rad;
  return glm::perspective(fov, a, n, fa);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  CameraFrame f = FrameOf(*this);
  Vec3 cs = glm::transpose(f.rot) * (world - f.pos);
  float a = aspect();
  float halfH, halfW;
  if (orthographic) {
    halfH = orthographicSize;
    halfW = halfH * a;
  } else {
    float t = std::tan(Clamp(fieldOfView, 0.01f, 179.f) * kDeg2Rad * 0.5f);
    float z = SafeDepth(cs.z);
    // Negative behind the camera, which mirrors x and y. With a 90 degree view and aspect 1,
    // camera-space (1, 0, 2) gives x = 0.75, and (1, 0, -2) gives 0.25.
    halfH = t * z;
    halfW = halfH * a;
  }
  return {0.5f + 0.5f * cs.x / halfW, 0.5f + 0.5f * cs.y / halfH, cs.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  CameraFrame f = FrameOf(*this);
  float a = aspect();
  // Perspective extents grow with v.z, so at depth 0 every viewport point lands on the camera's
  // position.
  float halfH = orthographic ? orthographicSize : std::tan(Clamp(fieldOfView, 0.01f, 179.f) * kDeg2Rad * 0.5f) * v.z;
  Vec3 cs((2 * v.x - 1) * halfH * a, (2 * v.y - 1) * halfH, v.z);
  return f.pos + f.rot * cs;
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  Rect2D r = pixelRect();
  return {r.x + v.x * r.w, r.y + v.y * r.h, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  Rect2D r = pixelRect();
  return {r.w > 0 ? (s.x - r.x) / r.w : 0.f, r.h > 0 ? (s.y - r.y) / r.h : 0.f, s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(onNear, transform()->forward());
  // Perspective rays all spread from the camera's position, while orthographic ones run parallel.
  // The input's z is ignored in both cases.
  return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace eng
