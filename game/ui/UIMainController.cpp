/*
 * Keeps two levels of bookkeeping in step: UIMainController's stacks hold window kinds, while each
 * GameUIRoot holds the window objects placed in its layer. Opening a main window moves the current
 * one from the front root to the back root without closing it, and Pop brings it forward again.
 * Pop-ups use the help root and their own stack, so they don't disturb the main windows. Awake
 * must have found the roots before windows can open. Update handles the double press of the back
 * key separately.
 */
#include "game/ui/UIMainController.h"

#include <algorithm>

#include "engine/ui/MenuFocus.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UIWindowPanel.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

// ---- GameUIRoot --------------------------------------------------------------

bool GameUIRoot::Push(UIType type, bool onEnter) {
  UIBaseWindow* window = UIWindowManager::GetInstance()->GetWindow(type, world());
  if (!window) return false;
  windowStack.emplace_back(window);
  // The panel is moved under this root; with onEnter false it is not activated or opened, as suits
  // a window that is merely changing layers.
  if (UIWindowPanel* panel = window->uiWindowPanel.get()) panel->OnEnter(transform(), onEnter);
  return true;
}

void GameUIRoot::Pop(bool onExit) {
  // Windows destroyed with their scene drop out silently.
  while (!windowStack.empty() && !windowStack.back()) windowStack.pop_back();
  if (windowStack.empty()) return;
  UIBaseWindow* window = windowStack.back().get();
  windowStack.pop_back();
  if (UIWindowPanel* panel = window->uiWindowPanel.get()) panel->OnExit(onExit);
}

// An empty root is fine: Pop then does nothing and the new window is simply added.
void GameUIRoot::Replace(UIType type) {
  Pop(true);
  Push(type, true);
}

// ---- UIMainController --------------------------------------------------------

UIMainController* UIMainController::instance = nullptr;

namespace {
GameUIRoot* FindRoot(eng::World* w, const char* name) {
  eng::GameObject* go = w ? w->Find(name) : nullptr;
  if (!go) {
    eng::Log::Error(std::string("UIMainController: no layer root \"") + name + "\" in the scene");
    return nullptr;
  }
  // An object with the right name is enough, since the component is added when the scene left it
  // out.
  GameUIRoot* root = go->GetComponent<GameUIRoot>();
  return root ? root : go->AddComponent<GameUIRoot>();
}
}  // namespace

void UIMainController::Awake() {
  instance = this;
  uiRootBack = FindRoot(world(), "UIRootBack");
  uiRootFrontMain = FindRoot(world(), "UIRootFront");
  uiRootHelp = FindRoot(world(), "UIRootHelp");
  _windowStack.clear();
  _httpWindowStack.clear();
}

void UIMainController::OnDestroy() {
  // Another controller's Awake may already have taken over the pointer; clearing it then would
  // lose the live one.
  if (instance == this) instance = nullptr;
}

bool UIMainController::Contains(const std::vector<UIType>& s, UIType t) {
  return std::find(s.begin(), s.end(), t) != s.end();
}

bool UIMainController::Available(UIType type) const {
  if (UIWindowManager::GetInstance()->CanCreate(type)) return true;
  eng::Log::Error("UIMainController: can't open " + UITypeName(type) + ": it has no window template");
  return false;
}

// Opening B over A: A leaves the front root unclosed, goes to the back root and gets OnWindowExit,
// then B opens in front and the kinds read [A, B]. A kind that is already open is not stacked
// twice; the windows above it are closed instead.
void UIMainController::Push(UIType type) {
  if (Contains(_windowStack, type)) {
    PopTo(type);
    return;
  }
  if (!uiRootFrontMain || !uiRootBack) return;
  // Check first, so a kind that can't be shown leaves the current windows as they are.
  if (!Available(type)) return;
  if (!_windowStack.empty() && !uiRootFrontMain->WindowStack().empty()) {
    // A copy, not a reference, because the Pop on the next line removes this element from the
    // vector.
    eng::Ref<UIBaseWindow> top = uiRootFrontMain->WindowStack().back();
    uiRootFrontMain->Pop(false);
    if (top) {
      uiRootBack->Push(top->uiType(), false);
      top->OnWindowExit();
    }
  }
  if (mainPlane) mainPlane->SetActive(false);
  if (!uiRootFrontMain->Push(type, true)) return;
  _windowStack.push_back(type);
}

void UIMainController::Pop() {
  // Mended: an empty stack is a caller's slip (a double close); leave everything as it is.
  if (_windowStack.empty()) {
    eng::Log::Warning("UIMainController: Pop with no main window open");
    return;
  }
  // Removed first, so that back() below names the window to return to. From [A, B], B closes, A
  // moves from the back root to the front and gets OnWindowEnter.
  _windowStack.pop_back();
  if (uiRootFrontMain) uiRootFrontMain->Pop(true);
  if (!_windowStack.empty()) {
    if (uiRootBack) uiRootBack->Pop(false);
    // False because the covered window was never closed; it needs a new parent, not another
    // opening animation.
    if (uiRootFrontMain) uiRootFrontMain->Push(_windowStack.back(), false);
    if (UIBaseWindow* w = UIWindowManager::GetInstance()->GetWindow(_windowStack.back(), world())) w->OnWindowEnter();
  } else if (mainPlane) {
    mainPlane->SetActive(true);
  }
}

// Swaps just the top window and leaves the covered ones in the back root. With nothing open it
// acts as Push, and a kind already on the stack is returned to rather than opened again.
void UIMainController::Replace(UIType type) {
  if (!uiRootFrontMain || !Available(type)) return;
  if (_windowStack.empty()) {
    Push(type);
    return;
  }
  if (Contains(_windowStack, type)) {
    PopTo(type);
    return;
  }
  uiRootFrontMain->Pop(true);
  uiRootFrontMain->Push(type, true);
  _windowStack.back() = type;
}

// Push and PopTo call each other, but on opposite answers from Contains, so the calls end after
// one hand-over. Pop runs once per window above the target: from [A, B, C], PopTo(A) closes C,
// then B.
void UIMainController::PopTo(UIType type) {
  if (!Contains(_windowStack, type)) {
    Push(type);
    return;
  }
  while (!_windowStack.empty() && GetCurrentUIType() != type) Pop();
}

void UIMainController::HttpPush(UIType type) {
  if (!uiRootHelp || !Available(type)) return;
  // A reward notice replaces the offer that produced it.
  if (type == UIType::RecieveRewardPlane) HttpPop(nullptr);
  // Checked after the reward notice has popped the top entry, so the search sees the stack as it
  // now is.
  if (Contains(_httpWindowStack, type)) {
    PopToHttp(type);
    return;
  }
  if (!uiRootHelp->Push(type, true)) return;
  _httpWindowStack.push_back(type);
}

void UIMainController::HttpPop(const std::function<void()>& callback) {
  if (_httpWindowStack.empty()) {
    if (callback) callback();
    return;
  }
  _httpWindowStack.pop_back();
  if (uiRootHelp) uiRootHelp->Pop(true);
}

// Pairs with HttpPush as PopTo does with Push: an absent kind is opened, a present one is
// uncovered by closing the pop-ups above it.
void UIMainController::PopToHttp(UIType type) {
  if (!Contains(_httpWindowStack, type)) {
    HttpPush(type);
    return;
  }
  while (!_httpWindowStack.empty() && GetCurrentHTTPUIType() != type) HttpPop(nullptr);
}

UIType UIMainController::GetCurrentUIType() const {
  return _windowStack.empty() ? UIType::UnKnown : _windowStack.back();
}

UIType UIMainController::GetCurrentHTTPUIType() const {
  return _httpWindowStack.empty() ? UIType::UnKnown : _httpWindowStack.back();
}

void UIMainController::Update() {
  // Expiry is handled before the key is read. With _countDown at 0.5, a press at 10.0 sets
  // _endTime to 10.5: a second press at 10.3 quits, while one at 10.6 finds the flag cleared and
  // starts a new wait.
  if (_isFirstClick && eng::Time::time() >= _endTime) _isFirstClick = false;
  if (!eng::MenuFocus::BackPressed()) return;
  if (_isFirstClick) {
    eng::Log::Info("UIMainController: back pressed twice, quitting");
    world()->RequestQuit();
    return;
  }
  _isFirstClick = true;
  _endTime = eng::Time::time() + _countDown;
}

void UIMainController::Reflect(eng::ComponentRegistry& r) {
  r.Register<UIMainController>("UIMainController")
      .Field("mainPlane", &UIMainController::mainPlane)
      .Field("_countDown", &UIMainController::_countDown);
}

void GameUIRoot::Reflect(eng::ComponentRegistry& r) { r.Register<GameUIRoot>("GameUIRoot"); }

}  // namespace outbreak
