#include "game/ui/shop/ShopComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"
#include "game/ui/shop/ShopPlane.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/ShopWeaponScript.h"
#include "game/ui/shop/SlefRotate.h"

namespace outbreak {

void RegisterShopComponents(eng::ComponentRegistry& r) {
  auto shop = r.Register<ShopPlane>("ShopPlane");
  RegisterWindowFields(shop)
      .Field("animationDelayTime", &ShopPlane::animationDelayTime)
      .Field("animUpdateSpeed", &ShopPlane::animUpdateSpeed)
      .Field("weaponItemTemplate", &ShopPlane::weaponItemTemplate);
  r.Register<ShopWeaponScript>("ShopWeaponScript");
  r.Register<SlefRotate>("SlefRotate");
  r.Register<ShopStage>("ShopStage");
}

}  // namespace outbreak
