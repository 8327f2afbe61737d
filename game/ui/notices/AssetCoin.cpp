/*
 * Keeps the coin and ticket figures on screen in step with the balances held by ArchiveData.
 * Enabling subscribes to the two change events and writes both figures at once; disabling
 * unsubscribes. A ticket change is written straight away, while a coin change starts a routine
 * that moves the figure a step per frame. Several such routines can overlap, so they share a
 * serial number and only the latest keeps counting.
 */
#include "game/ui/notices/AssetCoin.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GameUtility.h"
#include "game/data/ArchiveData.h"
#include "game/ui/EventTriggerListener.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace outbreak {

void AssetCoin::Awake() {
  // A reference the template has set is kept; the search by name only fills the gaps.
  if (!_coinNumTxt) _coinNumTxt = GameUtility::FindDeepChild<eng::Text>(transform(), "Text_Num");
  if (!_ticketsTxt) _ticketsTxt = GameUtility::FindDeepChild<eng::Text>(transform(), "Ticket_Num");
  if (!_addTicketBtn) _addTicketBtn = GameUtility::FindDeepChild<eng::Button>(transform(), "Button_TicketAdd");
  EventTriggerListener::OnClickAddListener(_addTicketBtn.get(), [this] { OnClickAddTicketBtn(); });
}

void AssetCoin::OnEnable() {
  EventManager& bus = Events();
  bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, this, &AssetCoin::OnMoneyChanged);
  bus.AddEventListener(EventStringEnum::OnTicketsNumChanged, this, &AssetCoin::OnTicketsChanged);
  ArchiveData& archive = ArchiveData::GetInstance();
  // Changes made while the bar was disabled were not heard, so the balance is read afresh and
  // shown without counting.
  currentDisplay = archive.GetPlayerMoney();
  addTo = currentDisplay;
  if (_coinNumTxt) _coinNumTxt->text = std::to_string(currentDisplay);
  if (_ticketsTxt) _ticketsTxt->text = std::to_string(archive.GetPlayerTickets());
}

void AssetCoin::OnDisable() {
  EventManager& bus = Events();
  bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, this, &AssetCoin::OnMoneyChanged);
  bus.RemoveEventListener(EventStringEnum::OnTicketsNumChanged, this, &AssetCoin::OnTicketsChanged);
}

// The event carries only the old balance; the new one is read from the archive, which must
// therefore be updated before the event is raised.
void AssetCoin::OnMoneyChanged(int oldMoney) {
  addTo = ArchiveData::GetInstance().GetPlayerMoney();
  currentDisplay = oldMoney;
  StartRoutine(DynamicDisplayMoeny(addTo, oldMoney, addPerTime));
}

void AssetCoin::OnTicketsChanged() {
  if (_ticketsTxt) _ticketsTxt->text = std::to_string(ArchiveData::GetInstance().GetPlayerTickets());
}

void AssetCoin::OnClickAddTicketBtn() { Events().TriggerEvent(EventStringEnum::OnOpenLuckDraw); }

eng::Routine AssetCoin::DynamicDisplayMoeny(int to, int from, int steps) {
  const unsigned serial = ++_countSerial;
  // With no text to animate, the count ends at once on the target.
  if (!_coinNumTxt) {
    currentDisplay = to;
    co_return;
  }
  // Zero would divide by zero below and a negative count would move the figure away from the
  // target.
  if (steps < 1) {
    eng::Log::Warning(eng::Str("AssetCoin: addPerTime ", steps, " is not a step count; counting in one step"));
    steps = 1;
  }
  // Widened before subtracting, so the difference cannot overflow an int. Rounding up makes a rise
  // of 120 in 50 steps go by 3 and take 40 frames, but a fall of 120 go by 2 and take 60.
  int64_t step = static_cast<int64_t>(std::ceil(static_cast<double>(int64_t{to} - from) / steps));
  // Mended: a fall smaller than the step count rounds up to a step of 0,
  // which would never arrive; it counts down by one instead.
  if (step == 0) step = to > from ? 1 : -1;
  int64_t value = from;
  while (true) {
    // Mended: a newer count takes over. Left running, an older count that
    // ends later (a small later change counts in fewer frames) would leave
    // the figure on a stale balance.
    if (serial != _countSerial) co_return;
    if (value == to) {
      currentDisplay = to;
      co_return;
    }
    // The last step is cut short so the figure never passes the target: from 0 to 121 by 3 it
    // reaches 120, then lands on 121.
    const int64_t remaining = int64_t{to} - value;
    if (std::llabs(remaining) < std::llabs(step))
      value = to;
    else
      value += step;
    if (_coinNumTxt) _coinNumTxt->text = std::to_string(value);
    co_await eng::NextFrame();
  }
}

void AssetCoin::Reflect(eng::ComponentRegistry& r) {
  r.Register<AssetCoin>("AssetCoin")
      .Field("_coinNumTxt", &AssetCoin::_coinNumTxt)
      .Field("_ticketsTxt", &AssetCoin::_ticketsTxt)
      .Field("_addTicketBtn", &AssetCoin::_addTicketBtn)
      .Field("addPerTime", &AssetCoin::addPerTime);
}

}  // namespace outbreak
