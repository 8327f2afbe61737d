/*
 * Creates front-end windows on demand and keeps one per kind. GetWindow hands back a living cached
 * window, or else builds a window and its panel from two templates, puts the window under the
 * panel and links the two. The pair enters the cache only once both are complete, and a failure on
 * the way destroys whatever was already made.
 */
#include "game/ui/UIWindowManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/resources/Resources.h"
#include "game/core/ResourceManager.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIWindowPanel.h"

namespace outbreak {

UIWindowManager* UIWindowManager::instance = nullptr;

UIWindowManager* UIWindowManager::GetInstance() {
  // Made on first use without a lock, so first calls must not come from two threads at once.
  if (!instance) instance = new UIWindowManager();
  return instance;
}

bool UIWindowManager::CanCreate(UIType uiType) const {
  if (auto it = allWindowDic.find(uiType); it != allWindowDic.end() && it->second) return true;
  std::string name = UIResourceDefines::GetUIPrefabPath(uiType);
  return !name.empty() &&
         eng::Content::Find(std::string(UIResourceDefines::UIRelativePath) + name, eng::AssetKind::Template).found();
}

UIBaseWindow* UIWindowManager::GetWindow(UIType uiType, eng::World* world) {
  if (auto it = allWindowDic.find(uiType); it != allWindowDic.end()) {
    if (it->second) return it->second.get();
    // The window's object is gone. Dropping the entry here means a failure further down leaves no
    // dead reference behind.
    allWindowDic.erase(it);
  }
  const std::string kind = UITypeName(uiType);
  if (!CanCreate(uiType)) {
    eng::Log::Error("UIWindowManager: no window template for " + kind);
    return nullptr;
  }
  if (!world) world = eng::World::current();
  if (!world) return nullptr;
  ResourceManager* rm = ResourceManager::GetInstance();
  eng::TemplatePtr windowTpl = rm->GetWindowPrefab(UIResourceDefines::GetUIPrefabPath(uiType));
  eng::TemplatePtr panelTpl = rm->GetUIWindowPanelPrefab();
  if (!windowTpl || !panelTpl) {
    eng::Log::Error("UIWindowManager: the templates of " + kind + " could not be loaded");
    return nullptr;
  }
  eng::GameObject* windowObj = eng::Resources::Instantiate(*world, windowTpl);
  UIBaseWindow* window = windowObj ? windowObj->GetComponent<UIBaseWindow>() : nullptr;
  if (!window) {
    eng::Log::Error("UIWindowManager: the template of " + kind + " has no window component");
    if (windowObj) world->DestroyImmediate(windowObj);
    return nullptr;
  }
  windowObj->name = kind;
  eng::GameObject* panelObj = eng::Resources::Instantiate(*world, panelTpl);
  UIWindowPanel* panel = panelObj ? panelObj->GetComponent<UIWindowPanel>() : nullptr;
  if (!panel) {
    eng::Log::Error("UIWindowManager: the window panel template has no UIWindowPanel");
    if (panelObj) world->DestroyImmediate(panelObj);
    // The window is not yet a child of the panel, so it has to be destroyed separately.
    world->DestroyImmediate(windowObj);
    return nullptr;
  }
  panelObj->name = kind + "Panel";
  windowObj->transform()->SetParent(panelObj->transform(), false);
  // The panel must know its window before InitUI receives that panel.
  panel->Init(window);
  window->InitUI(uiType, panel);
  allWindowDic[uiType] = window;
  return window;
}

}  // namespace outbreak
