#include "game/ui/notices/NoticeComponents.h"

#include <memory>

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponBehavior.h"
#include "game/core/GameUtility.h"
#include "game/services/RatingPrompt.h"
#include "game/ui/UiFramework.h"
#include "game/ui/notices/AssetCoin.h"
#include "game/ui/notices/FreeRewardPlane.h"
#include "game/ui/notices/GameQuitPanel.h"
#include "game/ui/notices/MoreMoneyTips.h"
#include "game/ui/notices/RateUsPanel.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "game/ui/notices/Tips.h"

namespace outbreak {

void RegisterNoticeComponents(eng::ComponentRegistry& r) {
  ReceiveRewardPlane::Reflect(r);

  MoreMoneyTips::Reflect(r);

  FreeRewardPlane::Reflect(r);

  GameQuitPanel::Reflect(r);

  Tips::Reflect(r);

  AssetCoin::Reflect(r);

  RateUsPanel::Reflect(r);

  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  if (!RatingPrompt::IsInstalled()) RatingPrompt::Install(std::make_unique<RateUsPrompt>());
}

}  // namespace outbreak
