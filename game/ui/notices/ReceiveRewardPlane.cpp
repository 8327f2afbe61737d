/*
 * Shows one reward at a time: a picture chosen by the gift's kind, a line of text and a scaling
 * pop-in. ShowRecievedPlane is the way in; it stores the callback, starts PopIn, then picks the
 * picture and the text and hands the picture to ShowOnly. The end of the pop-in sets the flag that
 * OnClickedCloseRecievedBtn tests before it pops the window and runs the callback. Callers reach
 * the live window through Instance, which Awake sets, so the window must exist before a notice is
 * shown.
 */
#include "game/ui/notices/ReceiveRewardPlane.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/notices/NoticeArt.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/ui/UiFramework.h"

namespace outbreak {

ReceiveRewardPlane* ReceiveRewardPlane::Instance = nullptr;

namespace {
void Show(eng::Image* image, bool on) {
  if (image) image->gameObject()->SetActive(on);
}
}  // namespace

void ReceiveRewardPlane::Awake() {
  UIBaseWindow::Awake();
  Instance = this;
  if (!_closeBtn) _closeBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_Close");
  EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { OnClickedCloseRecievedBtn(); });
}

void ReceiveRewardPlane::OnDestroy() {
  // A newer window may already have put itself in Instance, so only the current holder clears it.
  if (Instance == this) Instance = nullptr;
}

// Shows the given picture and hides those of the other kinds; null hides them all. Pictures the
// template left unset are skipped by Show.
void ReceiveRewardPlane::ShowOnly(eng::Image* image) {
  for (eng::Image* i : {_recieveCoinImg.get(), _recieveGunImg.get(), _recieveCharacterImg.get(), _recieveMovieImg.get(),
                        _recieveTicketImg.get()})
    Show(i, i == image);
}

void ReceiveRewardPlane::ShowRecievedPlane(SignInGiftType giftType, int num, const std::string& name,
                                           const std::string& sprite, std::function<void()> callback) {
  Events().TriggerEvent(EventStringEnum::OnLuckDrawRewardShown);
  // A notice without a callback keeps the one stored for the notice still showing.
  if (callback) callBack = std::move(callback);
  Show(_recieveGunImg.get(), false);
  PopIn(giftType);

  const std::string amount = "x" + std::to_string(num);
  // The amount is the default text, so 2500 coins read "x2500"; kinds shown by name or with a
  // fixed count replace it below.
  std::string text = amount;
  eng::Image* shown = nullptr;
  switch (giftType) {
    case SignInGiftType::Coin: shown = _recieveCoinImg.get(); break;
    case SignInGiftType::Grenade:
    case SignInGiftType::MedicalBag:
      // A picture counts as shown only if its sprite could be set; otherwise `shown` stays null,
      // the pictures are hidden and the text stands alone.
      if (SetImageSprite(_recieveGunImg.get(), sprite)) shown = _recieveGunImg.get();
      break;
    case SignInGiftType::Gun:
      if (SetImageSprite(_recieveGunImg.get(), sprite)) shown = _recieveGunImg.get();
      text = name;
      break;
    case SignInGiftType::Character:
      if (SetImageSprite(_recieveCharacterImg.get(), sprite)) shown = _recieveCharacterImg.get();
      text = name;
      break;
    case SignInGiftType::Movie:
      shown = _recieveMovieImg.get();
      text = "x1";
      break;
    case SignInGiftType::Ticket: shown = _recieveTicketImg.get(); break;
    default:
      eng::Log::Warning(eng::Str("ReceiveRewardPlane: unknown reward kind ", static_cast<int>(giftType),
                                 "; only the pop-in is shown"));
      text.clear();
      break;
  }
  ShowOnly(shown);
  if (_recieveNumTxt) {
    _recieveNumTxt->gameObject()->SetActive(true);
    _recieveNumTxt->text = text;
  }
}

void ReceiveRewardPlane::PopIn(SignInGiftType giftType) {
  eng::Transform* t = _doAnimationTrans.get();
  // With nothing to animate, no callback would ever allow closing, so the flag is set here; the
  // coin sound is skipped too.
  if (!t) {
    _isCanClosedRecievePlane = true;
    return;
  }
  // A notice shown over one still popping in starts its own pop-in afresh.
  eng::Tween::KillAll(t);
  t->localScale = eng::Vec3(0);
  // The sequence ends about 0.6 s later (0.5 + 0.1), so its callback tests this reference before
  // touching the window.
  eng::Ref<ReceiveRewardPlane> self(this);
  eng::Sequence::Create()
      .Append(eng::Tween::Scale(t, 1.5f, kGrowSeconds).SetEase(eng::Ease::Linear))
      .Append(eng::Tween::Scale(t, 1.f, kSettleSeconds).SetEase(eng::Ease::Linear))
      .AppendCallback([self, giftType] {
        if (!self) return;
        // Nothing here sets the flag back to false, so later notices in the same window can be
        // closed while still growing.
        self->_isCanClosedRecievePlane = true;
        if (giftType == SignInGiftType::Coin && AudioManager::instance && AudioManager::instance->IsAlive())
          AudioManager::instance->PlayEffect(SoundType::Sound_GetCoin);
      })
      .SetTarget(t);
}

void ReceiveRewardPlane::OnClickedCloseRecievedBtn() {
  if (!_isCanClosedRecievePlane) return;
  if (UIMainController::instance) UIMainController::instance->HttpPop(nullptr);
  // Mended: the callback belongs to the notice it came with; taken out before
  // it runs, so a later notice without one does not run it again.
  std::function<void()> cb = std::move(callBack);
  // A moved-from std::function is valid but unspecified; null makes hasCallBack() false before cb
  // runs, and a callback that cb itself stores is kept.
  callBack = nullptr;
  if (cb) cb();
}

// The gift kinds come first: other windows' fields carry them too.
void ReceiveRewardPlane::Reflect(eng::ComponentRegistry& r) {
  r.Enum<SignInGiftType>("SignInGiftType", {{"Coin", SignInGiftType::Coin},
                                            {"Grenade", SignInGiftType::Grenade},
                                            {"MedicalBag", SignInGiftType::MedicalBag},
                                            {"Gun", SignInGiftType::Gun},
                                            {"Character", SignInGiftType::Character},
                                            {"Movie", SignInGiftType::Movie},
                                            {"Ticket", SignInGiftType::Ticket}});

  auto reward = r.Register<ReceiveRewardPlane>("ReceiveRewardPlane");
  // The strings are the names templates set the fields by, so a renamed member must keep its
  // string.
  RegisterWindowFields(reward)
      .Field("_doAnimationTrans", &ReceiveRewardPlane::_doAnimationTrans)
      .Field("_recieveNumTxt", &ReceiveRewardPlane::_recieveNumTxt)
      .Field("_recieveCoinImg", &ReceiveRewardPlane::_recieveCoinImg)
      .Field("_recieveGunImg", &ReceiveRewardPlane::_recieveGunImg)
      .Field("_recieveCharacterImg", &ReceiveRewardPlane::_recieveCharacterImg)
      .Field("_recieveMovieImg", &ReceiveRewardPlane::_recieveMovieImg)
      .Field("_recieveTicketImg", &ReceiveRewardPlane::_recieveTicketImg)
      .Field("_closeBtn", &ReceiveRewardPlane::_closeBtn);
}

}  // namespace outbreak
