/*
 * Offers a randomly drawn item in return for watching a rewarded video. Awake draws the offer,
 * confirming starts the video, and the video's callback pays the item only if it was completed.
 * The payment is static and works from copies of the drawn values plus a reference to the window,
 * so it does not read the offer's fields. The archive is changed and committed first, and the
 * reward notice follows if the window manager can show it.
 */
#include "game/ui/notices/FreeRewardPlane.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/ArchiveData.h"
#include "game/data/GamePlayData.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/notices/ReceiveRewardPlane.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

void FreeRewardPlane::Awake() {
  UIBaseWindow::Awake();
  EventTriggerListener::OnClickAddListener(sureBtn.get(), [this] { OnClickSureBtn(); });
  EventTriggerListener::OnClickAddListener(cancelBtn.get(), [this] { OnClickCloseBtn(); });
  DrawOffer();
}

// The upper bound of Range is excluded, so the switch sees 1, 2 or 3 and each kind has one chance
// in three; Range(1, 5) gives 1 to 4 kits. Type and amount must be settled before the icons and
// the text are set from them.
void FreeRewardPlane::DrawOffer() {
  switch (eng::Random::Range(1, 4)) {
    case 1:
      rewardType = SignInGiftType::MedicalBag;
      num = eng::Random::Range(1, 5);
      break;
    case 2:
      rewardType = SignInGiftType::Ticket;
      num = eng::Random::Range(1, 3);
      break;
    default:
      rewardType = SignInGiftType::Grenade;
      num = eng::Random::Range(1, 3);
      break;
  }
  // Exactly one of the three icons ends up active, whatever the template left switched on; an
  // unset icon is skipped.
  auto show = [](const eng::Ref<eng::Image>& icon, bool on) {
    if (icon) icon->gameObject()->SetActive(on);
  };
  show(keysReward, rewardType == SignInGiftType::Ticket);
  show(medcineReward, rewardType == SignInGiftType::MedicalBag);
  show(grenadeReward, rewardType == SignInGiftType::Grenade);
  if (rewardNum) rewardNum->text = "x" + std::to_string(num);
}

void FreeRewardPlane::OnClickSureBtn() {
  GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
  // Without a loaded video the click does nothing and the offer stays open for another try.
  if (!ads || !ads->IsRewardLoaded()) return;
  // Tickets have no sprite path here, so the notice gets an empty one for them.
  const std::string sprite = rewardType == SignInGiftType::Grenade      ? grenadeSprite
                             : rewardType == SignInGiftType::MedicalBag ? medcalBagSprite
                                                                        : std::string();
  // Captured by the callback, which runs later, when the window may already have been replaced.
  eng::Ref<FreeRewardPlane> self(this);
  // The offer as it stood when the video started: the player watched for it.
  ads->ShowRewardAd([self, type = rewardType, count = num, sprite](bool completed) {
    if (completed) GiveReward(self, type, count, sprite);
  });
}

void FreeRewardPlane::GiveReward(eng::Ref<FreeRewardPlane> self, SignInGiftType type, int count, std::string sprite) {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Groups the archive changes until Commit; the default case returns before it, with nothing
  // paid.
  ArchiveData::Transaction reward;
  switch (type) {
    case SignInGiftType::Grenade:
      archive.SetGrenadeNum(archive.GetGrenadeNum() + count);
      GamePlayData::AddLocalDataVersion();
      break;
    case SignInGiftType::MedicalBag:
      archive.SetHealthNum(archive.GetHealthNum() + count);
      GamePlayData::AddLocalDataVersion();
      break;
    case SignInGiftType::Ticket:
      // Through UseTickets, so the ticket counters hear of it.
      archive.UseTickets(-count);
      break;
    default: return;
  }
  reward.Commit();
  eng::Log::Info(eng::Str("FreeRewardPlane: paid ", count, " of reward kind ", static_cast<int>(type)));
  // From here on only the display is at stake: the item is already paid, so a missing window
  // manager or notice merely ends the method.
  UIMainController* mc = UIMainController::instance;
  if (!mc) return;
  // The push comes before the Instance check because the notice must be open before it can be
  // filled in.
  mc->HttpPush(UIType::RecieveRewardPlane);
  if (!ReceiveRewardPlane::Instance) return;
  ReceiveRewardPlane::Instance->ShowRecievedPlane(type, count, "", sprite, [self] {
    // Closes this offer only: the notice normally replaced it already, and
    // another pop-up below must stay.
    UIMainController* m = UIMainController::instance;
    if (self && m && m->GetCurrentHTTPUIType() == UIType::FreeRewardPlane) m->HttpPop(nullptr);
  });
}

void FreeRewardPlane::OnClickCloseBtn() {
  if (UIMainController::instance) UIMainController::instance->HttpPop(nullptr);
}

void FreeRewardPlane::Reflect(eng::ComponentRegistry& r) {
  auto offer = r.Register<FreeRewardPlane>("FreeRewardPlane");
  // RegisterWindowFields hands back the registration, so the window's shared fields and these form
  // one chain. RegisterNoticeComponents binds the same list, so a field added here belongs there
  // too.
  RegisterWindowFields(offer)
      .Field("keysReward", &FreeRewardPlane::keysReward)
      .Field("medcineReward", &FreeRewardPlane::medcineReward)
      .Field("grenadeReward", &FreeRewardPlane::grenadeReward)
      .Field("rewardNum", &FreeRewardPlane::rewardNum)
      .Field("sureBtn", &FreeRewardPlane::sureBtn)
      .Field("cancelBtn", &FreeRewardPlane::cancelBtn)
      .Field("medcalBagSprite", &FreeRewardPlane::medcalBagSprite)
      .Field("grenadeSprite", &FreeRewardPlane::grenadeSprite);
}

}  // namespace outbreak
