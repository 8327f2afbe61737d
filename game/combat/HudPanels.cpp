#include "game/combat/HudPanels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/Queries.h"

namespace outbreak {

namespace {

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// A gap between a moved marker and the panel above it.
constexpr float kGapPixels = 6.f;
// Further down than this share of the screen, the marker no longer reads as
// its character's: it hides instead.
constexpr float kMaxShiftShare = 0.3f;

}  // namespace

bool WorldCanvasScreenRect(const eng::Camera& cam, eng::GameObject& canvasNode, eng::Rect& out) {
  const auto* rt = canvasNode.GetComponent<eng::RectTransform>();
  if (!rt) return false;
  const eng::Vec2 size = rt->sizeDelta, pivot = rt->pivot;
  const eng::Mat4& m = canvasNode.transform()->localToWorldMatrix();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = 0; i < 4; ++i) {
    const float lx = ((i & 1) ? 1.f - pivot.x : -pivot.x) * size.x;
    const float ly = ((i & 2) ? 1.f - pivot.y : -pivot.y) * size.y;
    const eng::Vec3 p = cam.WorldToScreenPoint(eng::Vec3(m * eng::Vec4(lx, ly, 0, 1)));
    if (p.z <= cam.nearClipPlane) return false;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  out = eng::Rect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

bool KeepClearOfHud(eng::World& world, const eng::Camera& cam, eng::GameObject& canvasNode) {
  eng::Transform* t = canvasNode.transform();
  t->localPosition = eng::Vec3(0);
  IHudPanels* hud = Query<IHudPanels>(&world);
  if (!hud) return true;
  const std::vector<eng::Rect>& panels = hud->PanelRects();
  if (panels.empty()) return true;
  const float screenH = static_cast<float>(std::max(eng::Screen::height(), 1));
  const eng::Transform* camT = cam.transform();
  const float tanHalf = std::tan(cam.fieldOfView * 0.5f * eng::kDeg2Rad);
  float moved = 0;
  // A few rounds: moving below one panel may land on another.
  for (int round = 0; round < 4; ++round) {
    eng::Rect r;
    if (!WorldCanvasScreenRect(cam, canvasNode, r)) return true;
    float need = 0;
    for (const eng::Rect& p : panels)
      if (Overlap(r, p)) need = std::max(need, r.yMax() - p.yMin() + kGapPixels);
    if (need <= 0) return true;
    moved += need;
    if (moved > kMaxShiftShare * screenH) return false;
    const float depth = glm::dot(t->position() - camT->position(), camT->forward());
    const float metresPerPixel = 2.f * std::max(depth, cam.nearClipPlane) * tanHalf / screenH;
    // Down the node's own y: its parent faces the camera and may be flat in
    // z, so a world-space placement can't be turned into a local one.
    const eng::Vec3 up = t->parent() ? eng::Vec3(t->parent()->localToWorldMatrix()[1]) : eng::Vec3(0, 1, 0);
    const float scale = std::max(glm::length(up), 1e-4f);
    // Moving along the node's up shows on screen by how much it faces the camera's up.
    const float facing = std::max(glm::dot(up / scale, camT->up()), 0.25f);
    t->localPosition.y -= need * metresPerPixel / (scale * facing);
  }
  eng::Rect r;
  if (!WorldCanvasScreenRect(cam, canvasNode, r)) return true;
  for (const eng::Rect& p : panels)
    if (Overlap(r, p)) return false;
  return true;
}

}  // namespace outbreak
