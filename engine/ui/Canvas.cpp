/*
 * Works out which enabled canvases are roots, the order they draw in, and how canvas units map to
 * screen pixels or to the scene. Enabling and disabling a canvas edits one list shared by all
 * worlds, which RootCanvases filters by world and sorts. For overlay canvases, size, matrix and
 * driven rectangle all take their scale from the scaler on the root canvas. ResolveGroups stands
 * apart and combines the canvas groups found on the way up from an object.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Holds raw pointers and owns nothing; an entry leaves only through OnDisable, so that must run
// before a canvas is destroyed.
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> list;
  return list;
}
long gSerial = 0;
}  // namespace

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
  // Enabling again takes a new serial, which moves the canvas above others of equal sortingOrder.
  enableSerial_ = ++gSerial;
  auto& l = Enabled();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::OnDisable() {
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on after a match, so the topmost enabled canvas wins; with none above, the
  // result is this canvas, never null.
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace) return 1.f;
  auto* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.f;
  return scaler->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Vec2 Canvas::rootSize() const {
  if (renderMode == RenderMode::WorldSpace) {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->sizeDelta : Vec2(0);
  }
  float s = scaleFactor();
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / s;
}

Mat4 Canvas::rootMatrix() const {
  if (renderMode == RenderMode::WorldSpace) return transform()->localToWorldMatrix();
  float s = scaleFactor();
  Vec2 half(Screen::width() * 0.5f, Screen::height() * 0.5f);
  // The scale applies first, then the shift to the screen centre. At scale 2 on a 1600x1200
  // screen, canvas point (400, 300) lands on (1600, 1200), the corner.
  return glm::translate(Mat4(1.f), Vec3(half, 0.f)) * glm::scale(Mat4(1.f), Vec3(s, s, 1.f));
}

void Canvas::DriveRootRect() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || renderMode == RenderMode::WorldSpace) return;
  Vec2 size = rootSize();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = size;
  float s = scaleFactor();
  rt->anchoredPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f};
  // Under a parent these local values would be combined with the parent's transform and no longer
  // be screen pixels.
  if (!transform()->parent()) {
    transform()->localPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0.f};
    transform()->localScale = {s, s, 1.f};
  }
}

std::vector<Canvas*> Canvas::RootCanvases(const World& w) {
  std::vector<Canvas*> out;
  for (Canvas* c : Enabled())
    if (c->world() == &w && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::current()) UpdateCanvasLayouts(*w);
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  // Falling back to 1 keeps rootSize from dividing by zero.
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      Log::Warning(Str("CanvasScaler on ", gameObject()->path(), ": reference resolution ", referenceResolution.x, "x",
                       referenceResolution.y, " can't scale; using 1"));
    }
    return 1.f;
  }
  Vec2 ratio = screen / referenceResolution;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blend in log space so that halving one side and doubling the other
      // at a half match gives 1.
      float m = Clamp01(matchWidthOrHeight);
      // Ratios 2 and 4 at a half match have logs 1 and 2, so the result is 2^1.5, about 2.83, not
      // the plain mean 3.
      return std::exp2(Lerp(std::log2(ratio.x), std::log2(ratio.y), m));
    }
    // The smaller ratio keeps the canvas at least as large as the reference on both axes; Shrink
    // keeps it no larger.
    case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
    case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
  }
  return 1.f;
}

GroupState ResolveGroups(const GameObject* go) {
  GroupState s;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      // The group that ignores its parents has already been counted here; only what would follow
      // it is skipped.
      if (g->ignoreParentGroups) return s;
    }
  }
  return s;
}

}  // namespace eng
