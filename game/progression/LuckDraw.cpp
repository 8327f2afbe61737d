/*
 * Runs a prize wheel whose slots light up one after another. A press spends the free spin, a
 * ticket or a watched video, in that order, and StartLuckDraw fixes the winning slot before the
 * light moves. Update then speeds up, slows down and stops on that slot, calling its ShowResult.
 * The phase is held in several bool flags that Update tests in a fixed order, so a change of phase
 * must set them together. During a spin the plane's _isCanChangeOrClosedLuckDrawPlane is false,
 * which also blocks further presses.
 */
#include "game/progression/LuckDraw.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/data/ArchiveData.h"
#include "game/data/WeaponManager.h"
#include "game/progression/LuckDrawItem.h"
#include "game/progression/LuckDrawPlane.h"
#include "game/progression/TaskType.h"
#include "game/services/ads/GoogleMobileAdsDemoScript.h"
#include "game/startup/LoadingOnces.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/hub/MapChoosePlane.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {
// Accepts a null root, so the button's images can be asked for even when the button was not found.
eng::GameObject* ChildObject(eng::Transform* root, const char* name) {
  eng::Transform* t = root ? GameUtility::FindDeepChild(root, name) : nullptr;
  return t ? t->gameObject() : nullptr;
}
}  // namespace

void LuckDraw::SetPlane(LuckDrawPlane* plane) { _plane = eng::Ref<LuckDrawPlane>(plane); }

void LuckDraw::Awake() {
  // Parts the template has set are kept; the search by name fills only the empty ones.
  if (!itemParent) itemParent = GameUtility::FindDeepChild(transform(), "ItemParent");
  if (!startBtn) startBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_LuckDraw");
  eng::Transform* btn = startBtn ? startBtn->transform() : nullptr;
  if (!contentText && btn) contentText = GameUtility::FindDeepChild<eng::Text>(btn, "Text_Content");
  if (!watchImg) watchImg = eng::Ref<eng::GameObject>(ChildObject(btn, "Image_Watch"));
  if (!ticketImg) ticketImg = eng::Ref<eng::GameObject>(ChildObject(btn, "Image_Ticket"));
  if (eng::Transform* parent = itemParent.get())
    for (eng::Transform* child : parent->children())
      if (LuckDrawItem* item = child->gameObject()->GetComponent<LuckDrawItem>()) _luckDrawItemList.emplace_back(item);
  // The light travels in itemIndex order, whatever the order of the children. Slots with equal
  // indices keep their child order.
  std::stable_sort(
      _luckDrawItemList.begin(), _luckDrawItemList.end(),
      [](const eng::Ref<LuckDrawItem>& a, const eng::Ref<LuckDrawItem>& b) { return a->itemIndex < b->itemIndex; });
  if (_luckDrawItemList.empty()) eng::Log::Error("LuckDraw: the wheel has no prize slots under \"ItemParent\"");
  EventTriggerListener::OnClickAddListener(startBtn.get(), [this] { OnClickStartLuckDrawBtn(); });
  Light(0, false);
}

void LuckDraw::OnEnable() {
  // Done at once because the routine waits a second before its first refresh, and the button would
  // show old text until then.
  UpdateFreeLuckDrawBtnState();
  _countdown = StartRoutine(Countdown(), "Countdown");
}

void LuckDraw::OnDisable() {
  // OnEnable starts a new routine each time, so the old one is ended to keep a single refresh loop
  // per wheel.
  if (_countdown) StopRoutine(_countdown);
  _countdown = {};
}

// Translates an itemIndex into a place on the ring. The two differ when indices have gaps: with 0,
// 2 and 5, index 5 is at position 2. The first match wins, and -1 means no slot carries the index.
int LuckDraw::PositionOf(int itemIndex) const {
  for (size_t i = 0; i < _luckDrawItemList.size(); ++i)
    if (_luckDrawItemList[i] && _luckDrawItemList[i]->itemIndex == itemIndex) return static_cast<int>(i);
  return -1;
}

// ---- starting ------------------------------------------------------------------

void LuckDraw::OnClickStartLuckDrawBtn() {
  LuckDrawPlane* plane = _plane.get();
  // A spin under way or a video still waiting for its result swallows the press, so quick repeated
  // presses cannot pay twice.
  if (!plane || !plane->_isCanChangeOrClosedLuckDrawPlane || _videoPending) return;
  ArchiveData& archive = ArchiveData::GetInstance();
  if (LuckDrawPlane::IsCanFreeLuckDrawToday()) {
    {
      // The two marks of the free spin belong together; the block ends their transaction before
      // the spin starts.
      ArchiveData::Transaction freeSpin;
      archive.SetHasTicketsSpin();
      LuckDrawPlane::SetFreeLuckDrawDay();
    }
    if (_turtoTipObj) _turtoTipObj->SetActive(false);
    StartLuckDraw();
  } else if (LuckDrawPlane::isHaveTickets()) {
    archive.UseTickets(1);
    StartLuckDraw();
  } else if (LuckDrawPlane::IsCanWatchMovieToday()) {
    GoogleMobileAdsDemoScript* ads = GoogleMobileAdsDemoScript::Instance.get();
    if (ads && ads->IsRewardLoaded()) {
      // Set before the call, since the callback that clears it could run at any moment from then
      // on.
      _videoPending = true;
      eng::Ref<LuckDraw> self(this);
      ads->ShowRewardAd([self](bool completed) {
        // The wheel may be gone by the time the video ends. A video broken off only frees the
        // button; the day's count drops and the spin starts only after a completed one.
        if (!self) return;
        self->_videoPending = false;
        if (!completed) return;
        ArchiveData& a = ArchiveData::GetInstance();
        a.SetLastWatchMovieTimes(a.GetLastWatchMovieTimes() - 1);
        self->StartLuckDraw();
        // The refresh at the end of the press may have run long before the video finished, so the
        // new count needs its own.
        self->UpdateFreeLuckDrawBtnState();
      });
    } else {
      LoadingOnces* once = LoadingOnces::Instance.get();
      GameUtility::CreateDoMoveTips(MapChoosePlane::NoFillTip(once ? once->currentGameLanguage : GameLanguage::English),
                                    2.f);
    }
  }
  UpdateFreeLuckDrawBtnState();
}

void LuckDraw::StartLuckDraw() {
  if (_luckDrawItemList.empty()) return;
  Events().TriggerEvent(EventStringEnum::OnTaskCount, static_cast<int>(TaskType::LuckDrawCount), 1);
  if (LuckDrawPlane* plane = _plane.get()) plane->_isCanChangeOrClosedLuckDrawPlane = false;
  WeaponManager* wm = WeaponManager::Instance;
  // Until weapon kFirstPrizeWeapon is owned, each spin lands on kFirstPrizeSlot and no weight is
  // consulted. The size test keeps the index within the list; without a WeaponManager the prize
  // counts as not owned.
  const bool prizeOwned =
      wm && static_cast<int>(wm->weapons.size()) > kFirstPrizeWeapon && wm->weapons[kFirstPrizeWeapon].owned;
  const int target = prizeOwned ? GetLuckDrawItemIndex() : kFirstPrizeSlot;
  // The light stops on a ring position: a target no slot carries would never come round.
  int position = PositionOf(target);
  if (position < 0) {
    eng::Log::Error(eng::Str("LuckDraw: no slot has itemIndex ", target, "; the spin stops on slot 0"));
    position = 0;
  }
  _chooseLuckDrawItemIndex = position;
  _currentluckDrawItem = _luckDrawItemList[static_cast<size_t>(position)];
  // The spin starts from the idle speed, so the light gathers pace instead of jumping to it.
  _middleRotateSpeed = _normalRoteSpeed;
  _middleSelectedIndex = 0;
  _isAddRotateSpeed = true;
  _isMaxRotateSpeed = _isReduceRotateSpeed = _isMinRotateSpeed = _isNormalRotateSpeed = false;
  if (AudioManager::instance) AudioManager::instance->JustMuteGamingMusic(true);
}

// Owned guns drop out and negative weights count as 0. GetLuckDrawItemIndex must skip and clamp in
// the same way, or the drawn number would no longer fit the running sum.
int LuckDraw::GetTotalLuckDrawWeight() {
  int total = 0;
  for (auto& item : _luckDrawItemList)
    if (item && !item->IsOwnedGun()) total += std::max(0, item->drawWeight);
  _totalLuckDrawWeight = total;
  return total;
}

int LuckDraw::GetLuckDrawItemIndex() {
  const int total = GetTotalLuckDrawWeight();
  int sum = 0;
  if (total > 0) {
    const int r = eng::Random::Range(0, total);
    for (auto& item : _luckDrawItemList) {
      if (!item || item->IsOwnedGun()) continue;
      sum += std::max(0, item->drawWeight);
      // With weights 5, 0 and 15, r = 4 stops at the first slot, while r = 5 passes it and the
      // second and stops at the third, where the sum is 20. A slot of weight 0 adds nothing and so
      // cannot be chosen.
      if (sum > r) {
        if (item->itemIndex != -1) return item->itemIndex;
        break;
      }
    }
  }
  // Reached when no slot has weight left or the chosen one carries -1. The 0 returned is an
  // itemIndex, which StartLuckDraw still has to look up on the ring.
  eng::Log::Error(eng::Str("choose Index = -1 : middleWeight ", sum));
  return 0;
}

// ---- the wheel --------------------------------------------------------------------

void LuckDraw::Light(int position, bool withSound) {
  if (_luckDrawItemList.empty()) return;
  const int n = static_cast<int>(_luckDrawItemList.size());
  // Wraps in both directions: with 8 slots, 8 becomes 0 and -1 becomes 7, where a single % would
  // leave -1.
  position = ((position % n) + n) % n;
  // The old slot goes dark before the new one lights; on a ring of one slot they are the same, and
  // the other order would leave it dark.
  if (_lastSelecteditem) _lastSelecteditem->SetSelected(false);
  _currentSelectedIndex = position;
  LuckDrawItem* now = _luckDrawItemList[static_cast<size_t>(position)].get();
  if (now) now->SetSelected(true);
  _lastSelecteditem = eng::Ref<LuckDrawItem>(now);
  if (withSound) {
    ++ticks;
    if (LuckDrawPlane* plane = _plane.get()) plane->PlayTickSound();
  }
}

void LuckDraw::Step(bool withSound) { Light(_currentSelectedIndex + 1, withSound); }

// After a result all phase flags are false and the light stands still; this starts the slow,
// silent round again.
void LuckDraw::EnterIdle() {
  _isAddRotateSpeed = _isMaxRotateSpeed = _isReduceRotateSpeed = _isMinRotateSpeed = false;
  _isNormalRotateSpeed = true;
  _middleSelectedIndex = 0;
}

// _middleSelectedIndex gathers speed times frame time, and the light steps once it passes 1. At 10
// slots per second and 0.03 s a frame it goes 0.3, 0.6, 0.9, 1.2, so the fourth frame steps and
// the count returns to 0. A frame moves the light by one slot at most, so the chosen slot cannot
// be jumped over.
void LuckDraw::Update() {
  const float dt = eng::Time::deltaTime();
  if (_isAddRotateSpeed) {
    _middleSelectedIndex += _middleRotateSpeed * dt;
    // Top speed is not held: the frame that finds it reached hands over to slowing down.
    if (_middleRotateSpeed < _maxRotateSpeed) {
      _middleRotateSpeed += _addRotateSpeed * dt;
    } else {
      _isAddRotateSpeed = false;
      _isMaxRotateSpeed = true;
      _isReduceRotateSpeed = true;
    }
    if (_middleSelectedIndex > 1) {
      Step(true);
      _middleSelectedIndex = 0;
    }
  } else if (_isReduceRotateSpeed) {
    _middleSelectedIndex += _middleRotateSpeed * dt;
    if (_middleRotateSpeed <= _minRotateSpeed)
      _isMinRotateSpeed = true;
    else
      _middleRotateSpeed -= _reduceRotateSpeed * dt;
    if (_middleSelectedIndex > 1) {
      Step(true);
      _middleSelectedIndex = 0;
      // Both conditions are needed, so at lowest speed the light creeps on until it arrives. With
      // 8 slots, slot 2 lit and slot 1 chosen, that takes seven more steps.
      if (_isMinRotateSpeed && _currentSelectedIndex == _chooseLuckDrawItemIndex) {
        // Cleared before ShowResult, so that whatever phase the result starts is not wiped out
        // afterwards.
        _isAddRotateSpeed = _isMaxRotateSpeed = _isReduceRotateSpeed = _isMinRotateSpeed = _isNormalRotateSpeed = false;
        if (LuckDrawItem* result = _luckDrawItemList[static_cast<size_t>(_currentSelectedIndex)].get())
          result->ShowResult();
      }
    }
  } else if (_isNormalRotateSpeed) {
    _middleSelectedIndex += _normalRoteSpeed * dt;
    if (_middleSelectedIndex > 1) {
      Step(false);
      _middleSelectedIndex = 0;
    }
  }
}

// ---- the button -------------------------------------------------------------------

std::string LuckDraw::CountdownText(long long secondsLeft) {
  if (secondsLeft < 0) secondsLeft = 0;
  auto two = [](long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return std::string(buf);
  };
  // 3725 seconds give "01:02:05". Hours are not wrapped at 24, and a negative time was raised to 0
  // above.
  return eng::Format("{0}:{1}:{2}", two(secondsLeft / 3600), two(secondsLeft / 60 % 60), two(secondsLeft % 60));
}

// The cases must keep the order of OnClickStartLuckDrawBtn, so that the label names what the next
// press will spend.
void LuckDraw::UpdateFreeLuckDrawBtnState() {
  ArchiveData& archive = ArchiveData::GetInstance();
  auto show = [](const eng::Ref<eng::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
  };
  bool enabled = true;
  std::string label;
  bool watch = false, ticket = false;
  if (LuckDrawPlane::IsCanFreeLuckDrawToday()) {
    label = Localization::Get("LuckDraw/SpinFree");
  } else if (LuckDrawPlane::isHaveTickets()) {
    label = "x" + std::to_string(archive.GetPlayerTickets());
    ticket = true;
  } else if (LuckDrawPlane::IsCanWatchMovieToday()) {
    label = std::to_string(archive.GetLastWatchMovieTimes()) + " / " + std::to_string(kVideoSpinsPerDay);
    watch = true;
  } else {
    const long long left = LuckDrawPlane::SecondsUntilVideoSpins();
    // With no way to spin, the button stays disabled while time is left on the countdown.
    enabled = left <= 0;
    label = CountdownText(left);
  }
  if (contentText) contentText->text = label;
  show(watchImg, watch);
  show(ticketImg, ticket);
  if (startBtn) startBtn->interactable = enabled;
  show(_turtoTipObj, archive.GetHasTicketsSpin() == 0);
}

eng::Routine LuckDraw::Countdown() {
  while (true) {
    // The loop has no end of its own; OnDisable stops it. Waiting in real time keeps the countdown
    // moving while game time is paused.
    co_await eng::WaitRealtime(1.f);
    // The countdown moves on, and a new day or a ticket paid in elsewhere shows.
    UpdateFreeLuckDrawBtnState();
  }
}

// Awake finds unset parts by name, except _turtoTipObj, which stays empty unless a template sets
// it and is tested before use. The speeds count slots per second, and the add and reduce values
// are the change of that speed per second.
void LuckDraw::Reflect(eng::ComponentRegistry& r) {
  r.Register<LuckDraw>("LuckDraw")
      .Field("itemParent", &LuckDraw::itemParent)
      .Field("startBtn", &LuckDraw::startBtn)
      .Field("contentText", &LuckDraw::contentText)
      .Field("watchImg", &LuckDraw::watchImg)
      .Field("ticketImg", &LuckDraw::ticketImg)
      .Field("_turtoTipObj", &LuckDraw::_turtoTipObj)
      .Field("_maxRotateSpeed", &LuckDraw::_maxRotateSpeed)
      .Field("_minRotateSpeed", &LuckDraw::_minRotateSpeed)
      .Field("_normalRoteSpeed", &LuckDraw::_normalRoteSpeed)
      .Field("_addRotateSpeed", &LuckDraw::_addRotateSpeed)
      .Field("_reduceRotateSpeed", &LuckDraw::_reduceRotateSpeed);
}

}  // namespace outbreak
