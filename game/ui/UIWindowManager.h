#pragma once
// The cache of created windows, one per kind, for the whole process. Windows
// are scene objects: an entry whose object was destroyed counts as missing.
#include <map>

#include "engine/core/Object.h"
#include "game/ui/UIResourceDefines.h"

namespace eng {
class World;
}

namespace outbreak {

class UIBaseWindow;

class UIWindowManager {
 public:
  static UIWindowManager* GetInstance();

  std::map<UIType, eng::Ref<UIBaseWindow>> allWindowDic;

  // The window of that kind, created from its template when needed (in
  // `world`, or the current one). Null with one error line when the kind has
  // no usable template; nothing is then created.
  UIBaseWindow* GetWindow(UIType uiType, eng::World* world = nullptr);
  // Whether a window of that kind exists or its template can be found.
  bool CanCreate(UIType uiType) const;

 private:
  static UIWindowManager* instance;
};

}  // namespace outbreak
