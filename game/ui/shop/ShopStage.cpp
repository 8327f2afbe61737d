/*
 * Sets up a 3D display for a UI window and keeps it lined up with that window's rectangle. Create
 * assembles the objects, AddModel hangs models under the turntable and Show picks one. SetVisible
 * records what the owner wants, and LateUpdate combines that with the state of viewRect to switch
 * the stage camera, the scene cameras it covers and the anchor's position. The owner has to set
 * viewRect after Create, since without it LateUpdate keeps the camera off.
 */
#include "game/ui/shop/ShopStage.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"

namespace outbreak {

namespace {

constexpr const char* kStageTemplate = "UIInterface/Shop/ShopStage";

void SetLayerDeep(eng::GameObject* g, int layer) {
  if (!g) return;
  g->layer = layer;
  for (eng::Transform* c : g->transform()->children()) SetLayerDeep(c->gameObject(), layer);
}

}  // namespace

// Each part is looked up by name and created only if the template lacks it, so the stage also
// works from a bare root. It comes back hidden.
ShopStage* ShopStage::Create(eng::World& world, const std::string& name, eng::Vec3 origin, float distance,
                             float height) {
  eng::GameObject* root = nullptr;
  if (eng::TemplatePtr t = eng::Resources::LoadTemplate(kStageTemplate)) root = eng::Resources::Instantiate(world, t);
  if (!root) {
    eng::Log::Error(std::string("ShopStage: no stage template \"") + kStageTemplate + "\"; models are shown unlit");
    root = world.CreateObject("Stage");
  }
  root->name = name;
  root->transform()->SetPosition(origin);
  auto* stage = root->AddComponent<ShopStage>();
  eng::Transform* anchor = root->transform()->Find("Anchor");
  if (!anchor) anchor = world.CreateObject("Anchor", root)->transform();
  stage->anchor = anchor->gameObject();
  eng::Transform* table = anchor->Find("Turntable");
  if (!table) table = world.CreateObject("Turntable", anchor->gameObject())->transform();
  stage->turntable = table->gameObject();
  stage->distance = distance;
  eng::Transform* camT = root->transform()->Find("StageCamera");
  eng::GameObject* camObj = camT ? camT->gameObject() : nullptr;
  if (!camObj) {
    camObj = world.CreateObject("StageCamera", root);
  }
  eng::Camera* cam = camObj->GetComponent<eng::Camera>();
  if (!cam) cam = camObj->AddComponent<eng::Camera>();
  camObj->transform()->localPosition = eng::Vec3(0, height, 0);
  camObj->transform()->SetLocalEulerAngles(eng::Vec3(0, 0, 0));
  cam->clearFlags = eng::CameraClear::SolidColor;
  cam->depth = 50;
  cam->nearClipPlane = 0.05f;
  cam->farClipPlane = 30;
  cam->fieldOfView = 30;
  cam->cullingMask = 1u << kLayer;
  stage->camera = cam;
  SetLayerDeep(root, kLayer);
  stage->SetVisible(false);
  return stage;
}

eng::GameObject* ShopStage::AddModel(const std::string& templatePath, const std::string& name, eng::Vec3 offset,
                                     float scale) {
  eng::GameObject* model = nullptr;
  if (eng::TemplatePtr t = eng::Resources::LoadTemplate(templatePath))
    model = eng::Resources::Instantiate(*world(), t, turntable.get());
  if (!model) {
    eng::Log::Warning("ShopStage: no model \"" + templatePath + "\" for " + name);
    model = world()->CreateObject(name, turntable.get());
  }
  model->name = name;
  model->transform()->localPosition = offset;
  // Rotation and scale are reset before measuring, so the fit starts from scale 1: a longest side
  // of 0.5 with `scale` 2 gives a factor of 4.
  model->transform()->localRotation = eng::Quat(1, 0, 0, 0);
  model->transform()->localScale = eng::Vec3(1);
  // `scale` is the length the model's longest side is brought to, so small
  // and long models fill the stage alike.
  bool any = false;
  eng::Bounds b;
  for (eng::MeshRenderer* r : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    eng::Bounds rb = r->bounds();
    if (!any)
      b = rb;
    else
      b.Encapsulate(rb);
    any = true;
  }
  // A model without renderers, such as the placeholder, measures 0 and keeps scale 1, which also
  // avoids a division by zero.
  float longest = any ? std::max({b.size().x, b.size().y, b.size().z}) : 0.f;
  if (scale > 0 && longest > 1e-4f) model->transform()->localScale = eng::Vec3(scale / longest);
  // The camera's mask holds kLayer alone, so a child left on another layer would not be drawn.
  SetLayerDeep(model, kLayer);
  model->SetActive(false);
  models.push_back(model);
  return model;
}

eng::GameObject* ShopStage::Find(const std::string& name) const {
  for (const auto& m : models)
    if (m && m->name == name) return m.get();
  return nullptr;
}

eng::GameObject* ShopStage::Show(const std::string& name) {
  eng::GameObject* shown = nullptr;
  // The first match wins when names repeat; later ones are hidden like the rest.
  for (const auto& m : models) {
    if (!m) continue;
    bool me = m->name == name && !shown;
    m->SetActive(me);
    if (me) shown = m.get();
  }
  return shown;
}

void ShopStage::SetFloor(float y) {
  if (!anchor) return;
  if (eng::Transform* p = anchor->transform()->Find("Pedestal")) p->localPosition.y = y - 0.02f;
  if (eng::Transform* r = anchor->transform()->Find("PedestalRim")) r->localPosition.y = y - 0.04f;
}

void ShopStage::SetVisible(bool visible) {
  _visible = visible;
  if (camera) camera->SetEnabled(visible);
  CoverScene(visible && camera);
  // Settles the state at once instead of a frame later: with no active viewRect this turns the
  // camera off again and gives the scene cameras back.
  LateUpdate();
}

void ShopStage::CoverScene(bool cover) {
  _coverOn = cover;
  if (!cover) {
    // The list holds just the cameras switched off below, so ones that were already off stay off.
    for (auto& c : _covered)
      if (c) c->SetEnabled(true);
    _covered.clear();
    return;
  }
  for (eng::Camera* c : eng::Camera::CamerasOf(world())) {
    // Skipping disabled cameras also keeps a repeated call from listing one twice. `camera` must
    // be set here; both callers that can pass true check it first.
    if (c == camera.get() || !c->enabled() || c->depth >= camera->depth) continue;
    const eng::Rect2D& r = c->rect;
    if (r.x > 0 || r.y > 0 || r.w < 1 || r.h < 1) continue;
    c->SetEnabled(false);
    _covered.push_back(c);
  }
}

// Without this the covered scene cameras would stay off once the stage is gone.
void ShopStage::OnDestroy() { CoverScene(false); }

void ShopStage::LateUpdate() {
  eng::Camera* cam = camera.get();
  if (!cam) return;
  eng::RectTransform* rt = viewRect.get();
  // Checked on every update, so deactivating the window hides the stage even without a SetVisible
  // call.
  bool on = _visible && rt && rt->gameObject()->activeInHierarchy();
  if (cam->enabled() != on) cam->SetEnabled(on);
  if (on != _coverOn) CoverScene(on);
  if (!on) return;
  // The camera fills the screen (its clear colour is the window's backdrop);
  // the model stands where the ray through the view's middle meets the
  // stage distance, so it shows inside the view rectangle at any aspect.
  eng::Rect r = rt->worldRect();
  // Set before the ray is cast, because the ray depends on the camera's viewport.
  cam->rect = eng::Rect2D{0, 0, 1, 1};
  if (anchor) {
    eng::Ray ray = cam->ScreenPointToRay(eng::Vec3(r.center().x, r.center().y, 0));
    anchor->transform()->SetPosition(ray.GetPoint(distance));
  }
}

void ShopStage::Reflect(eng::ComponentRegistry& r) { r.Register<ShopStage>("ShopStage"); }

}  // namespace outbreak
