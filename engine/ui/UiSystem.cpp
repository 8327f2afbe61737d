#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/touch/TouchControls.h"

namespace eng {

namespace {

struct NodeParts {
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  LayoutGroup* layout = nullptr;
  ContentSizeFitter* fitter = nullptr;
  Mask* maskComp = nullptr;
  RectMask2D* rectMask = nullptr;
  Canvas* canvas = nullptr;
  bool mask = false;
  bool hideGraphic = false;
};

NodeParts Classify(GameObject* g) {
  NodeParts p;
  Component* tr = g->transform();
  for (auto& c : g->components()) {
    Component* k = c.get();
    if (k == tr) continue;
    if (auto* rt = dynamic_cast<RectTransform*>(k)) {
      if (!p.rt) p.rt = rt;
    } else if (auto* gr = dynamic_cast<Graphic*>(k)) {
      if (!p.graphic) p.graphic = gr;
    } else if (auto* cg = dynamic_cast<CanvasGroup*>(k)) {
      if (!p.group) p.group = cg;
    } else if (auto* m = dynamic_cast<Mask*>(k)) {
      if (!p.maskComp) p.maskComp = m;
    } else if (auto* r2 = dynamic_cast<RectMask2D*>(k)) {
      if (!p.rectMask) p.rectMask = r2;
    } else if (auto* l = dynamic_cast<LayoutGroup*>(k)) {
      if (!p.layout) p.layout = l;
    } else if (auto* f = dynamic_cast<ContentSizeFitter*>(k)) {
      if (!p.fitter) p.fitter = f;
    } else if (auto* cv = dynamic_cast<Canvas*>(k)) {
      if (!p.canvas) p.canvas = cv;
    }
  }
  return p;
}

// Finding the UI parts of an object takes a dynamic_cast per component, which
// was most of a frame; remember them while the object's component list stays
// the same. Life tokens are held (of the object, its last component and every
// part found), so a component freed and replaced at the same address is
// noticed and never read through a stale pointer.
struct CachedParts {
  std::shared_ptr<Liveness> life;
  size_t count = 0;
  const Component* last = nullptr;
  std::vector<std::shared_ptr<Liveness>> tokens;
  NodeParts parts;
  long used = 0;
};
std::unordered_map<const GameObject*, CachedParts>& PartsCache() {
  static std::unordered_map<const GameObject*, CachedParts> cache;
  return cache;
}
long gPassCount = 0;

NodeParts Inspect(GameObject* g) {
  auto& cache = PartsCache();
  const auto& comps = g->components();
  const Component* last = comps.empty() ? nullptr : comps.back().get();
  CachedParts& e = cache[g];
  bool valid = e.life == g->life() && e.count == comps.size() && e.last == last;
  for (size_t i = 0; valid && i < e.tokens.size(); ++i) valid = e.tokens[i]->alive;
  if (!valid) {
    e.life = g->life();
    e.count = comps.size();
    e.last = last;
    e.parts = Classify(g);
    e.tokens.clear();
    const NodeParts& p = e.parts;
    for (const Component* c : {last, static_cast<const Component*>(p.rt), static_cast<const Component*>(p.graphic),
                               static_cast<const Component*>(p.group), static_cast<const Component*>(p.layout),
                               static_cast<const Component*>(p.fitter), static_cast<const Component*>(p.maskComp),
                               static_cast<const Component*>(p.rectMask), static_cast<const Component*>(p.canvas)})
      if (c) e.tokens.push_back(c->life());
  }
  e.used = gPassCount;
  NodeParts p = e.parts;
  // Enabled flags change without the list changing: read them every time.
  if (p.graphic && !p.graphic->enabled()) p.graphic = nullptr;
  if (p.group && !p.group->enabled()) p.group = nullptr;
  if (p.layout && !p.layout->enabled()) p.layout = nullptr;
  if (p.fitter && !p.fitter->enabled()) p.fitter = nullptr;
  if (p.canvas && !p.canvas->enabled()) p.canvas = nullptr;
  p.mask = (p.maskComp && p.maskComp->enabled()) || (p.rectMask && p.rectMask->enabled());
  p.hideGraphic = p.maskComp && p.maskComp->enabled() && !p.maskComp->showMaskGraphic;
  return p;
}

void SweepPartsCache() {
  // Every few hundred passes, forget objects that were not visited lately.
  if (++gPassCount % 512 != 0) return;
  auto& cache = PartsCache();
  for (auto it = cache.begin(); it != cache.end();)
    it = gPassCount - it->second.used > 512 ? cache.erase(it) : std::next(it);
}

struct State {
  Mat4 m{1.f};
  Rect rect;
  float alpha = 1.f;
  bool blocks = true;
  bool clipped = false;
  Rect2D clip;
};

enum class Pass { Layout, Draw, Raycast };

// Screen box (y down) around an element's rectangle.
Rect2D ScreenBox(const Mat4& m, const Rect& r, float screenH) {
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 c : {r.min(), r.max(), Vec2(r.xMin(), r.yMax()), Vec2(r.xMax(), r.yMin())}) {
    Vec4 p = m * Vec4(c, 0.f, 1.f);
    Vec2 s(p.x, screenH - p.y);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect2D Intersect(const Rect2D& a, const Rect2D& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool ToLocal(const Mat4& m, Vec2 screen, Vec2& local) {
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return false;
  Vec2 p = screen - Vec2(m[3][0], m[3][1]);
  local = {(d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det};
  return true;
}

// Screen pixels per canvas unit that a world canvas gets in the main camera,
// rounded to a power of two: text is rasterised about as big as it shows, yet
// rebuilt only when the distance halves or doubles.
float WorldPixelScale(const Mat4& m, const Camera* cam) {
  if (!cam) return 1.f;
  float unit = glm::length(Vec3(m[1]));  // metres per canvas unit, vertically
  float h = cam->pixelRect().h;
  float perMetre = 0;
  if (cam->orthographic) {
    perMetre = h / std::max(2.f * cam->orthographicSize, 1e-4f);
  } else {
    Transform* ct = cam->transform();
    float depth = std::max(glm::dot(Vec3(m[3]) - ct->position(), ct->forward()), std::max(cam->nearClipPlane, 0.01f));
    perMetre = h / (2.f * depth * std::tan(Clamp(cam->fieldOfView, 1.f, 179.f) * 0.5f * kDeg2Rad));
  }
  float s = perMetre * unit;
  if (!(s > 0) || !std::isfinite(s)) return 1.f;
  return Clamp(std::exp2(std::round(std::log2(s))), 0.25f, 4.f);
}

const Camera* MainCameraOf(const World& w) {
  std::vector<Camera*> cams = Camera::CamerasOf(&w);
  for (Camera* c : cams)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return cams.empty() ? nullptr : cams.front();
}

struct Walker {
  Pass pass;
  float screenH = 0;
  DrawList2D* list = nullptr;
  WorldUiList* worldList = nullptr;  // where world-space canvases go (draw pass)
  WorldUiList* world = nullptr;      // set while walking a world-space canvas
  Mat4 canvasToWorld{1.f};
  float worldPixelScale = 1.f;
  bool worldToo = true;  // lay out world-space canvases as well
  Vec2 point{0};         // raycast, y up
  Vec2 pointDown{0};     // the same, y down (clip rectangles)
  int sortingOrder = 0;
  int depth = 0;
  std::vector<RaycastResult>* hits = nullptr;

  void Visit(Transform* t, const State& parent, Canvas* root) {
    GameObject* g = t->gameObject();
    if (!g->activeSelf() || g->destroyQueued()) return;
    NodeParts p = Inspect(g);
    State s = parent;
    int outerOrder = 0;
    bool ordered = false;
    if (root && root->renderMode == RenderMode::WorldSpace) {
      // Walked in canvas space; AddRect takes quads to the world. The canvas'
      // Transform is its own: layout never moves it.
      s.m = Mat4(1.f);
      if (p.rt) {
        Vec2 size = p.rt->sizeDelta;
        s.rect = {-p.rt->pivot.x * size.x, -p.rt->pivot.y * size.y, size.x, size.y};
      } else {
        s.rect = {};
      }
    } else if (root) {
      root->DriveRootRect();
      s.m = root->rootMatrix();
      Vec2 size = root->rootSize();
      s.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    } else {
      // A nested canvas with an order of its own draws in that order among
      // its world canvas' content; 0 keeps the order around it.
      if (world && p.canvas && p.canvas->sortingOrder != 0) {
        outerOrder = world->order();
        world->SetOrder(p.canvas->sortingOrder);
        ordered = true;
      }
      Vec3 lp = t->localPosition;
      if (p.rt) {
        if (pass != Pass::Raycast && p.fitter) p.fitter->Fit(p.rt, parent.rect);
        Vec2 pos;
        p.rt->Resolve(parent.rect, pos, s.rect);
        lp.x = pos.x;
        lp.y = pos.y;
      } else {
        s.rect = {};
      }
      s.m = parent.m * glm::translate(Mat4(1.f), lp) * glm::mat4_cast(t->localRotation) *
            glm::scale(Mat4(1.f), t->localScale);
    }
    if (p.group) {
      if (p.group->ignoreParentGroups) {
        s.alpha = p.group->alpha;
        s.blocks = p.group->blocksRaycasts;
      } else {
        s.alpha *= p.group->alpha;
        s.blocks = s.blocks && p.group->blocksRaycasts;
      }
    }
    if (pass != Pass::Raycast && p.layout && p.rt) p.layout->Arrange(s.rect);

    if (p.graphic) {
      if (pass == Pass::Draw && !(p.mask && p.hideGraphic)) {
        UiDrawContext ctx;
        ctx.list = list;
        ctx.matrix = s.m;
        ctx.rect = s.rect;
        ctx.alpha = s.alpha;
        ctx.clipped = s.clipped;
        ctx.clip = s.clip;
        ctx.screenHeight = screenH;
        ctx.pixelScale = glm::length(Vec2(s.m[1][0], s.m[1][1]));
        if (world) {
          ctx.world = world;
          ctx.canvasToWorld = canvasToWorld;
          ctx.pixelScale *= worldPixelScale;
        }
        p.graphic->Populate(ctx);
      } else if (pass == Pass::Raycast && s.blocks && p.graphic->raycastTarget &&
                 (!s.clipped || s.clip.Contains(pointDown))) {
        Vec2 local;
        if (ToLocal(s.m, point, local) && p.graphic->HitTest(local, s.rect)) {
          RaycastResult r;
          r.gameObject = g;
          r.graphic = p.graphic;
          r.sortingOrder = sortingOrder;
          r.depth = depth;
          r.screenPosition = point;
          hits->push_back(r);
        }
      }
      ++depth;
    }
    if (p.mask) {
      Rect2D box = ScreenBox(s.m, s.rect, screenH);
      s.clip = s.clipped ? Intersect(s.clip, box) : box;
      s.clipped = true;
    }
    if (pass == Pass::Raycast) {
      if (!s.blocks) return;
      if (s.clipped && !s.clip.Contains(pointDown)) return;
    }
    for (Transform* c : t->children()) Visit(c, s, nullptr);
    if (ordered) world->SetOrder(outerOrder);
  }
};

void RunPass(const World& w, Walker& walker) {
  SweepPartsCache();
  const float screenH = static_cast<float>(Screen::height());
  const Camera* cam = nullptr;
  bool camFound = false;
  for (Canvas* c : Canvas::RootCanvases(w)) {
    const bool inWorld = c->renderMode == RenderMode::WorldSpace;
    // World-space canvases take no pointer events, so they never block screen
    // UI, and hit tests need no layout of them.
    if (inWorld && (walker.pass == Pass::Raycast || !walker.worldToo)) continue;
    walker.sortingOrder = c->sortingOrder;
    // Masks of a world canvas clip in its own plane: "screen" is canvas space there.
    walker.screenH = inWorld ? 0.f : screenH;
    walker.world = nullptr;
    if (inWorld && walker.worldList) {
      if (!camFound) {
        cam = MainCameraOf(w);
        camFound = true;
      }
      walker.world = walker.worldList;
      walker.canvasToWorld = c->rootMatrix();
      walker.worldPixelScale = WorldPixelScale(walker.canvasToWorld, cam);
      walker.world->BeginCanvas(c->gameObject()->layer, Vec3(walker.canvasToWorld[3]), 0);
    }
    walker.Visit(c->transform(), State{}, c);
    if (walker.world) walker.world->EndCanvas();
  }
  walker.world = nullptr;
}

}  // namespace

void UpdateCanvasLayouts(World& w, bool worldSpaceToo) {
  Walker walker{Pass::Layout};
  walker.worldToo = worldSpaceToo;
  RunPass(w, walker);
}

std::vector<RaycastResult> RaycastCanvases(const World& w, Vec2 screenPoint) {
  std::vector<RaycastResult> hits;
  Walker walker{Pass::Raycast};
  walker.point = screenPoint;
  walker.pointDown = {screenPoint.x, static_cast<float>(Screen::height()) - screenPoint.y};
  walker.hits = &hits;
  RunPass(w, walker);
  // Canvases were walked in draw order, so depth alone orders front to back.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
  return hits;
}

void UiSystem::Rebuild(World& w) {
  list_.Clear();
  world_.Clear();
  if (!draw_) {
    UpdateCanvasLayouts(w, true);
    return;
  }
  Walker walker{Pass::Draw};
  walker.list = &list_;
  walker.worldList = &world_;
  RunPass(w, walker);
}

void UiSystem::AfterLateUpdate(World& w) { Rebuild(w); }

UiSystems InstallUi(World& w) {
  UiSystems s;
  s.input = w.GetSystem<InputSystem>();
  if (!s.input) s.input = w.AddOwnedSystem(std::make_unique<InputSystem>());
  s.events = w.GetSystem<EventSystem>();
  if (!s.events) s.events = w.AddOwnedSystem(std::make_unique<EventSystem>());
  s.touch = w.GetSystem<TouchControlsSystem>();
  if (!s.touch) s.touch = w.AddOwnedSystem(std::make_unique<TouchControlsSystem>());
  s.ui = w.GetSystem<UiSystem>();
  if (!s.ui) s.ui = w.AddOwnedSystem(std::make_unique<UiSystem>());
  return s;
}

}  // namespace eng
