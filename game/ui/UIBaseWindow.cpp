/*
 * Opens and closes a window by running one animation state in either direction. OnWindowEnable
 * plays it from the start at speed 1; OnWindwoDisable plays it from the end at speed -1 and leaves
 * DelayClose to switch the panel off when the time is up. _closeRoutine and _closing describe that
 * pending close, and reopening the window cancels it.
 */
#include "game/ui/UIBaseWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/UIWindowPanel.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

std::shared_ptr<const eng::AnimatorController> UIBaseWindow::WindowController() {
  // Built on the first call, then shared as const by the windows whose animator came without a
  // controller.
  static const std::shared_ptr<const eng::AnimatorController> controller = [] {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Window";
    eng::AnimatorParameter is;
    is.name = "IS";
    is.type = eng::AnimatorParameterType::Float;
    is.defaultFloat = 1;
    c->parameters.push_back(is);
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = "WindowOpen";
    clip->length = kCloseSeconds;
    eng::BoneCurve content;
    content.path = "Content";
    content.position = {{0.f, eng::Vec3(0, -40, 0), eng::Ease::OutQuad},
                        {kCloseSeconds, eng::Vec3(0), eng::Ease::OutQuad}};
    clip->bones.push_back(content);
    clip->Normalize();
    eng::AnimatorState idle;
    idle.name = "Idle";
    idle.length = kCloseSeconds;
    idle.speedParameter = "IS";
    idle.clip = clip;
    c->states.push_back(idle);
    c->defaultState = "Idle";
    c->Validate();
    return c;
  }();
  return controller;
}

void UIBaseWindow::Awake() {
  // Templates only add the animator; the open/close motion is the same for every window.
  if (animator && !animator->controller()) animator->SetController(WindowController());
}

void UIBaseWindow::InitUI(UIType uiType, UIWindowPanel* uiWindow) {
  selfUIType = uiType;
  uiWindowPanel = uiWindow;
}

// Looked up through the parent at each call; null when the window has no parent, and then nothing
// is deactivated.
eng::GameObject* UIBaseWindow::PanelObject() const {
  eng::Transform* parent = transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

void UIBaseWindow::OnWindowEnable() {
  // Reopened while still closing: the pending deactivation must not hide it again.
  if (_closeRoutine) StopRoutine(_closeRoutine);
  _closeRoutine = {};
  _closing = false;
  if (!animator) return;
  animator->SetFloat("IS", 1);
  animator->Play("Idle", 0, 0);
}

void UIBaseWindow::OnWindwoDisable() {
  // With no animation to wait for, the panel goes inactive at once and isClosing() stays false.
  if (!animator) {
    if (eng::GameObject* panel = PanelObject()) panel->SetActive(false);
    return;
  }
  animator->SetFloat("IS", -1);
  animator->Play("Idle", 0, 1);
  // A repeated close restarts the wait, so one routine at most is pending.
  if (_closeRoutine) StopRoutine(_closeRoutine);
  _closing = true;
  _closeRoutine = StartRoutine(DelayClose(), "DelayClose");
}

eng::Routine UIBaseWindow::DelayClose() {
  co_await eng::Wait(kCloseSeconds);
  _closing = false;
  // Dropped before the panel goes, so a later open or close doesn't try to stop a finished
  // routine.
  _closeRoutine = {};
  if (eng::GameObject* panel = PanelObject()) panel->SetActive(false);
}

void UIBaseWindow::Reflect(eng::ComponentRegistry& r) {
  auto window = r.Register<UIBaseWindow>("UIBaseWindow");
  RegisterWindowFields(window);
}

}  // namespace outbreak
