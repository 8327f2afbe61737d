/*
 * Hands one registry to the Reflect of each shop component; a new component needs its own call
 * here.
 */
#include "game/ui/shop/ShopComponents.h"

#include "game/ui/shop/ShopPlane.h"
#include "game/ui/shop/ShopStage.h"
#include "game/ui/shop/ShopWeaponScript.h"
#include "game/ui/shop/SlefRotate.h"

namespace outbreak {

void RegisterShopComponents(eng::ComponentRegistry& r) {
  ShopPlane::Reflect(r);
  ShopWeaponScript::Reflect(r);
  SlefRotate::Reflect(r);
  ShopStage::Reflect(r);
}

}  // namespace outbreak
