#pragma once
// The menu scene's window manager: main windows on one stack (only the top
// in front), pop-ups on another (above everything), over three layer roots:
// "UIRootBack" (covered main windows), "UIRootFront" (the front main window)
// and "UIRootHelp" (pop-ups). The hub's mainPlane is hidden while any main
// window is open. Escape twice within _countDown seconds quits.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/UIResourceDefines.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class UIBaseWindow;

// One layer root, with the windows put into it in order.
class GameUIRoot : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  const std::vector<eng::Ref<UIBaseWindow>>& WindowStack() const { return windowStack; }

  // False (and nothing changed) when the window can't be had.
  bool Push(UIType type, bool onEnter);
  void Pop(bool onExit);
  void Replace(UIType type);

 private:
  std::vector<eng::Ref<UIBaseWindow>> windowStack;
};

class UIMainController : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  static UIMainController* instance;
  static UIMainController* GetInstance() { return instance; }

  eng::Ref<GameUIRoot> uiRootBack, uiRootFrontMain, uiRootHelp;
  eng::Ref<eng::GameObject> mainPlane;

  void Push(UIType type);
  void Pop();
  void Replace(UIType type);
  void PopTo(UIType type);
  void HttpPush(UIType type);
  void HttpPop(const std::function<void()>& callback);
  void PopToHttp(UIType type);
  UIType GetCurrentUIType() const;
  UIType GetCurrentHTTPUIType() const;

  const std::vector<UIType>& windowStack() const { return _windowStack; }
  const std::vector<UIType>& httpWindowStack() const { return _httpWindowStack; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  float _countDown = 0.5f;

 private:
  static bool Contains(const std::vector<UIType>& s, UIType t);
  // Whether a window of that kind can be shown; logs once when not.
  bool Available(UIType type) const;

  std::vector<UIType> _windowStack;
  std::vector<UIType> _httpWindowStack;
  bool _isFirstClick = false;
  float _endTime = 0;
};

}  // namespace outbreak
