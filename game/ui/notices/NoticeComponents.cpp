/*
 * Registers the notice components, their template fields and the reward kinds with the component
 * registry, then installs the rate-us prompt. Some components are described here and others
 * through their own Reflect. Registration runs on every call, whereas the prompt is considered
 * only on the first.
 */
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
  // Ties the names templates can write for a reward kind to the enum values; renaming a string
  // here breaks templates that use it.
  r.Enum<SignInGiftType>("SignInGiftType", {{"Coin", SignInGiftType::Coin},
                                            {"Grenade", SignInGiftType::Grenade},
                                            {"MedicalBag", SignInGiftType::MedicalBag},
                                            {"Gun", SignInGiftType::Gun},
                                            {"Character", SignInGiftType::Character},
                                            {"Movie", SignInGiftType::Movie},
                                            {"Ticket", SignInGiftType::Ticket}});

  // RegisterWindowFields adds what windows have in common and returns the registration, so the
  // notice's own fields can be chained on. Each string is the key a template uses and must stay
  // the same even if the member is renamed.
  auto reward = r.Register<ReceiveRewardPlane>("ReceiveRewardPlane");
  RegisterWindowFields(reward)
      .Field("_doAnimationTrans", &ReceiveRewardPlane::_doAnimationTrans)
      .Field("_recieveNumTxt", &ReceiveRewardPlane::_recieveNumTxt)
      .Field("_recieveCoinImg", &ReceiveRewardPlane::_recieveCoinImg)
      .Field("_recieveGunImg", &ReceiveRewardPlane::_recieveGunImg)
      .Field("_recieveCharacterImg", &ReceiveRewardPlane::_recieveCharacterImg)
      .Field("_recieveMovieImg", &ReceiveRewardPlane::_recieveMovieImg)
      .Field("_recieveTicketImg", &ReceiveRewardPlane::_recieveTicketImg)
      .Field("_closeBtn", &ReceiveRewardPlane::_closeBtn);

  auto moreMoney = r.Register<MoreMoneyTips>("MoreMoneyTips");
  RegisterWindowFields(moreMoney).Field("_closeBtn", &MoreMoneyTips::_closeBtn);

  // The same bindings as FreeRewardPlane::Reflect; the two lists have to change together, or the
  // fields a template may set would depend on which one ran.
  auto offer = r.Register<FreeRewardPlane>("FreeRewardPlane");
  RegisterWindowFields(offer)
      .Field("keysReward", &FreeRewardPlane::keysReward)
      .Field("medcineReward", &FreeRewardPlane::medcineReward)
      .Field("grenadeReward", &FreeRewardPlane::grenadeReward)
      .Field("rewardNum", &FreeRewardPlane::rewardNum)
      .Field("sureBtn", &FreeRewardPlane::sureBtn)
      .Field("cancelBtn", &FreeRewardPlane::cancelBtn)
      .Field("medcalBagSprite", &FreeRewardPlane::medcalBagSprite)
      .Field("grenadeSprite", &FreeRewardPlane::grenadeSprite);

  // No fields beyond the shared ones, since the panel finds both buttons by name in its Awake.
  auto quit = r.Register<GameQuitPanel>("GameQuitPanel");
  RegisterWindowFields(quit);

  Tips::Reflect(r);

  AssetCoin::Reflect(r);

  RateUsPanel::Reflect(r);

  // Static, so it outlives the call: a second registry gets all the components above but returns
  // before the prompt is touched.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  // A prompt installed before the first call is kept. Install takes ownership of the new object.
  if (!RatingPrompt::IsInstalled()) RatingPrompt::Install(std::make_unique<RateUsPrompt>());
}

}  // namespace outbreak
