#pragma once
// A headless menu world for the shop: the real window canvas with its window
// manager, the weapon catalogue, the audio manager and the shop window pushed
// from its shipped template. Buttons are pressed with scripted touches.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderComponents.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/ui/characters/CharacterComponents.h"
#include "game/ui/shop/ShopComponents.h"
#include "game/ui/shop/ShopPlane.h"
#include "tests/game/ui_notices/NoticesFixture.h"

namespace shoptest {

using namespace eng;
using namespace outbreak;

class ShopWorld : public noticetest::NoticesWorld {
 protected:
  void BootShop(Vec2 screen = {1280, 720}) {
    Boot(true, screen);
    weapons = world->CreateObject("WeaponManager")->AddComponent<WeaponManager>();
    Frame();
  }
  ShopPlane* OpenShop() {
    mc->Push(UIType::ShopPlane);
    Frame(2);
    return ShopPlane::Instance;
  }
  WeaponItem& Weapon(const std::string& name) {
    for (auto& w : weapons->weapons)
      if (w.displayName == name) return w;
    ADD_FAILURE() << "no weapon " << name;
    return weapons->weapons.front();
  }
  void Select(const std::string& name) {
    ShopPlane* s = ShopPlane::Instance;
    for (size_t i = 0; i < s->gunWeaponList.size(); ++i)
      if (s->gunWeaponList[i]->displayName == name) s->SetCurrentIndex(static_cast<int>(i));
    Frame();
  }
  Button* ShopButton(const std::string& name) { return ButtonIn(ShopPlane::Instance->gameObject(), name); }
  bool Shown(const std::string& name) {
    Transform* t = GameUtility::FindDeepChild(ShopPlane::Instance->transform(), name);
    return t && t->gameObject()->activeInHierarchy();
  }
  static ArchiveData& Archive() { return ArchiveData::GetInstance(); }

  WeaponManager* weapons = nullptr;
};

}  // namespace shoptest
